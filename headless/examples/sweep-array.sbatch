#!/bin/bash
# A Slurm job array that runs a sweep, one task per array index. Submit it
# from any folder; relative paths are taken from the folder sbatch is called
# in:
#
#   n=$(/path/to/zoetropica-sweep --count sweep.txt)
#   sbatch --array=0-$((n - 1)) /path/to/examples/sweep-array.sbatch sweep.txt runs/food
#
# The programs are those of the installation this script belongs to
# (@ZOE_DIST_DIR@); ZOETROPICA_HOME=/another/installation in the
# environment of sbatch names another one.
#
# A task still running near the time limit gets SIGTERM (--signal below): it
# ends after its current round with a checkpoint and exit status 75. Submit
# the same array again until every task is done: finished tasks return at
# once, unfinished ones go on from their checkpoints, and the results are
# those of runs never stopped. Then write runs/food/sweep.csv (exit status 0
# once every task is complete):
#
#   /path/to/zoetropica-sweep --collect sweep.txt runs/food
#SBATCH --job-name=zoetropica-sweep
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --time=04:00:00
#SBATCH --signal=B:TERM@60
#SBATCH --output=zoetropica-sweep-%A_%a.out
set -euo pipefail
sweep_file=${1:?give the sweep file and the sweep folder}
sweep_dir=${2:?give the sweep file and the sweep folder}
home=${ZOETROPICA_HOME:-@ZOE_DIST_DIR@}
cd "${SLURM_SUBMIT_DIR:-.}"
# zoetropica-sweep reads SLURM_ARRAY_TASK_ID and becomes the runner of that
# one task: the batch shell is the runner, so the signal reaches it.
exec "$home/zoetropica-sweep" "$sweep_file" "$sweep_dir"
