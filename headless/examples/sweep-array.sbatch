#!/bin/bash
# A Slurm job array that runs a sweep, one task per array index. Submit it
# from the installation folder (where zoetropica-sweep and DataDir lie):
#
#   n=$(./zoetropica-sweep --count examples/sweep.txt)
#   sbatch --array=0-$((n - 1)) examples/sweep-array.sbatch examples/sweep.txt runs/food
#
# and when every array task has ended, write runs/food/sweep.csv:
#
#   ./zoetropica-sweep --collect examples/sweep.txt runs/food
#
# A task that failed or was cut short is run again by submitting the array
# again (finished tasks return at once) or by --task I.
#SBATCH --job-name=zoetropica-sweep
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --time=04:00:00
#SBATCH --output=zoetropica-sweep-%A_%a.out
set -euo pipefail
sweep_file=${1:?give the sweep file and the sweep folder}
sweep_dir=${2:?give the sweep file and the sweep folder}
cd "${SLURM_SUBMIT_DIR:-.}"
# zoetropica-sweep reads SLURM_ARRAY_TASK_ID and runs that one task.
exec ./zoetropica-sweep "$sweep_file" "$sweep_dir"
