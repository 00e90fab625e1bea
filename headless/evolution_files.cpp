/*
 * Carries the rows of an EvolutionRecord into two CSV files that bear a ".part" name until the run
 * ends. The record hands its rows to callbacks that lead to Growing::Add, and Finish closes the
 * files and renames them. Start or Continue has to succeed before SaveState or Finish, since they
 * open the files. Failed row or genome writes do not stop the run: they set flags, and Finish
 * reports them.
 */
#include "evolution_files.h"

#include "genome_file.h"
#include "run_folder.h"
#include "safe_file.h"

#include <system_error>

namespace {

// += extends the file name itself, giving "lineage.csv.part" in the same folder, so the later
// rename stays within one directory.
std::filesystem::path PartOf(const std::filesystem::path& path)
{
    std::filesystem::path part = path;
    part += ".part";
    return part;
}

// `file` is nulled whether or not the close succeeded, so the destructor does not close it a
// second time. After a failure the rows stay under the ".part" name.
bool PutInPlace(std::FILE*& file, bool failed, const std::filesystem::path& path)
{
    if (file == nullptr)
        return false;
    const bool closed = CloseDurably(file);
    file = nullptr;
    if (failed || !closed)
        return false;
    std::error_code error;
    std::filesystem::rename(PartOf(path), path, error);
    return !error;
}

} // namespace

// Without an open file the rows are dropped. The flag stays set once a write falls short, even if
// later ones succeed.
void EvolutionFiles::Growing::Add(std::string_view rows)
{
    if (file != nullptr && std::fwrite(rows.data(), 1, rows.size(), file) != rows.size())
        failed = true;
}

// The callbacks hold `this`, so they depend on the object staying where it was built; the
// unique_ptr member rules out copying it.
EvolutionFiles::EvolutionFiles()
    : record_(std::make_unique<EvolutionRecord>([this](std::string_view rows) { lineage_.Add(rows); },
                                                [this](std::string_view rows) { species_.Add(rows); }))
{
}

// Closes without renaming: a run that did not reach Finish leaves its ".part" files, which
// Continue looks for first.
EvolutionFiles::~EvolutionFiles()
{
    for (std::FILE* file : {lineage_.file, species_.file})
        if (file != nullptr)
            std::fclose(file);
}

std::string EvolutionFiles::Open(const std::filesystem::path& dir, int64_t genomesEvery,
                                 const char* mode)
{
    dir_ = dir;
    genomesEvery_ = genomesEvery;
    if (genomesEvery > 0) {
        std::error_code error;
        std::filesystem::create_directories(dir / kGenomesFolder, error);
        if (error)
            return "cannot make " + (dir / kGenomesFolder).string() + ": " + error.message();
    }
    lineage_.file = std::fopen(PartOf(dir / kLineageFile).c_str(), mode);
    species_.file = std::fopen(PartOf(dir / kSpeciesFile).c_str(), mode);
    // When just one of the two opened, it stays open until the destructor closes it.
    if (lineage_.file == nullptr || species_.file == nullptr)
        return "cannot write the evolution record in '" + dir.string() + "'";
    return {};
}

std::string EvolutionFiles::Start(const std::filesystem::path& dir, int64_t genomesEvery)
{
    const std::string problem = Open(dir, genomesEvery, "wb");
    if (!problem.empty())
        return problem;
    // The headers go in before the record starts, because Continue counts them as the first bytes
    // of each file.
    lineage_.Add(EvolutionRecord::kLineageHeader);
    species_.Add(EvolutionRecord::kSpeciesHeader);
    record_->Start();
    return {};
}

std::vector<uint8_t> EvolutionFiles::SaveState()
{
    std::vector<uint8_t> state = record_->SaveState();
    for (Growing* growing : {&lineage_, &species_})
        if (std::fflush(growing->file) != 0)
            growing->failed = true;
    return state;
}

std::string EvolutionFiles::Continue(const std::filesystem::path& dir, int64_t genomesEvery,
                                     const std::vector<uint8_t>& state)
{
    // Comes first because the lengths below are asked of the restored record.
    std::string problem = record_->RestoreState(state);
    if (!problem.empty())
        return problem;
    // Rows written after the checkpoint (those of the living, when the run
    // stopped and finished its files) are written again.
    const std::pair<const char*, uint64_t> files[] = {
        {kLineageFile, std::string_view(EvolutionRecord::kLineageHeader).size() + record_->LineageBytes()},
        {kSpeciesFile, std::string_view(EvolutionRecord::kSpeciesHeader).size() + record_->SpeciesBytes()}};
    // With a header of 40 bytes and 1000 bytes of recorded rows, a file of 1300 bytes is cut to
    // 1040.
    for (const auto& [name, length] : files) {
        const std::filesystem::path part = PartOf(dir / name);
        std::error_code error;
        // A run that finished has no ".part" file, so its final file is moved back to that name.
        // If neither exists, file_size fails below and the error is returned there.
        if (!std::filesystem::exists(part, error))
            std::filesystem::rename(dir / name, part, error);
        const uintmax_t size = std::filesystem::file_size(part, error);
        if (error || size < length)
            return part.string() + " is shorter than the checkpoint's record of it";
        std::filesystem::resize_file(part, length, error);
        if (error)
            return "cannot cut " + part.string() + " back: " + error.message();
    }
    // Append mode keeps the rows just cut to length; "wb" would empty the files.
    problem = Open(dir, genomesEvery, "ab");
    if (!problem.empty())
        return problem;
    record_->Start();
    return {};
}

int32_t EvolutionFiles::Census()
{
    const int32_t species = record_->Census();
    // Each census reaches the file with its statistics row.
    record_->Flush();
    return species;
}

void EvolutionFiles::AfterRound(int64_t runRound)
{
    // With a period of 1000, rounds 1000 and 2000 are due and 1500 is not; a period of 0 turns
    // this off and also avoids a division by zero.
    if (genomesEvery_ <= 0 || runRound % genomesEvery_ != 0)
        return;
    const std::string name = "round-" + std::to_string(runRound) + ".json";
    if (!WriteGenomes(dir_ / kGenomesFolder / name))
        genomesFailed_ = true;
}

bool EvolutionFiles::WriteGenomes(const std::filesystem::path& path)
{
    return WriteFileWhole(path, LivingGenomesJson("run", record_.get()));
}

bool EvolutionFiles::Finish()
{
    const bool animals = WriteGenomes(dir_ / kAnimalsFile);
    record_->Finish();
    // Runs after the record's Finish, whose last rows still need the open files. The results are
    // kept in separate variables so that one failure does not skip the other file.
    const bool lineage = PutInPlace(lineage_.file, lineage_.failed, dir_ / kLineageFile);
    const bool species = PutInPlace(species_.file, species_.failed, dir_ / kSpeciesFile);
    return animals && lineage && species && !genomesFailed_;
}
