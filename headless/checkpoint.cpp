/*
 * Packs named byte sections into one checksummed byte string, unpacks them again, and keeps the
 * result in a run folder. EncodeCheckpoint and DecodeCheckpoint treat a section's bytes as opaque;
 * EncodeRunProgress and DecodeRunProgress make and read the bytes of one such section, and the
 * caller puts them together. WriteCheckpoint and ReadCheckpoint add the file handling around the
 * container. Apart from DecodeRunProgress, which answers with a bool, failures come back as a
 * text, and an empty text means success.
 */
#include "checkpoint.h"

#include "run_folder.h"
#include "safe_file.h"
#include "state_codec.h"

#include <bit>
#include <cstring>

namespace fs = std::filesystem;

namespace {

constexpr char kMark[8] = {'Z', 'O', 'E', 'C', 'K', 'P', 'T', '\n'};

// Xor first, then multiply, which is the 1a order of FNV; the product wraps modulo 2^64. Changing
// either constant or the order makes existing checkpoints fail their checksum.
uint64_t Fnv1a64(const uint8_t* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

void PutString(StateWriter& out, const std::string& text)
{
    out.U32(static_cast<uint32_t>(text.size()));
    out.Bytes(text.data(), text.size());
}

// False when the length or the bytes behind it could not be read; `text` is then not to be used.
bool GetString(StateReader& in, std::string& text)
{
    const uint32_t size = in.U32();
    if (!in.Ok())
        return false;
    text.assign(size, '\0');
    return in.Bytes(text.data(), size);
}

// A flag word comes first, so an absent text (4 bytes) stays distinct from a present but empty one
// (8 bytes).
void PutOptional(StateWriter& out, const std::optional<std::string>& text)
{
    out.U32(text ? 1 : 0);
    if (text)
        PutString(out, *text);
}

// A failed read leaves `text` absent and is not reported here; DecodeRunProgress relies on its
// closing AtEnd check for that.
void GetOptional(StateReader& in, std::optional<std::string>& text)
{
    text.reset();
    if (in.U32() == 0)
        return;
    std::string value;
    if (GetString(in, value))
        text = std::move(value);
}

} // namespace

std::vector<uint8_t> EncodeCheckpoint(const Checkpoint& checkpoint)
{
    StateWriter out;
    out.Bytes(kMark, sizeof kMark);
    out.U32(kCheckpointVersion);
    out.U32(static_cast<uint32_t>(checkpoint.size()));
    for (const CheckpointSection& section : checkpoint) {
        PutString(out, section.name);
        out.U64(section.bytes.size());
        out.Bytes(section.bytes.data(), section.bytes.size());
    }
    // The sum is computed before U64 appends it, so it covers the mark, the version, the count and
    // the sections but not itself. A checkpoint without sections is 8 + 4 + 4 bytes plus this 8,
    // 24 in total, which is the least length DecodeCheckpoint accepts.
    out.U64(Fnv1a64(out.Data().data(), out.Data().size()));
    return std::move(out.Data());
}

std::string DecodeCheckpoint(const std::vector<uint8_t>& bytes, Checkpoint& checkpoint)
{
    checkpoint.clear();
    if (bytes.size() < sizeof kMark || std::memcmp(bytes.data(), kMark, sizeof kMark) != 0)
        return "not a checkpoint (it does not begin with the checkpoint mark)";
    StateReader in(bytes.data() + sizeof kMark, bytes.size() - sizeof kMark);
    // Looked at before the checksum, so that a file of another format version is named as such and
    // not called damaged.
    const uint32_t version = in.U32();
    if (in.Ok() && version != kCheckpointVersion)
        return "a checkpoint of format version " + std::to_string(version) +
               "; this program reads version " + std::to_string(kCheckpointVersion);
    // The checksum first: a damaged length must not be believed.
    if (bytes.size() < sizeof kMark + 16)
        return "the checkpoint is cut short";
    // For the smallest file of 24 bytes the body is 16: the section reader starts behind mark and
    // version at byte 12 and has just the 4 bytes of the count.
    const size_t body = bytes.size() - 8;
    StateReader tail(bytes.data() + body, 8);
    if (tail.U64() != Fnv1a64(bytes.data(), body))
        return "the checkpoint is damaged or cut short (its checksum does not match)";
    StateReader sections(bytes.data() + sizeof kMark + 4, body - sizeof kMark - 4);
    const uint32_t count = sections.U32();
    for (uint32_t i = 0; i < count && sections.Ok(); ++i) {
        CheckpointSection section;
        if (!GetString(sections, section.name))
            break;
        const uint64_t size = sections.U64();
        // Compared with the body before the resize, so a wrong length cannot ask for more memory
        // than the file is long. A length that fits the file but not the rest of it is caught by
        // the Bytes call below.
        if (!sections.Ok() || size > body)
            return "the checkpoint's section '" + section.name + "' is longer than the file";
        section.bytes.resize(size);
        if (!sections.Bytes(section.bytes.data(), size))
            return "the checkpoint's section '" + section.name + "' is longer than the file";
        // FindSection returns the first match, so a second section of the same name would be
        // silently ignored.
        if (FindSection(checkpoint, section.name) != nullptr)
            return "the checkpoint holds the section '" + section.name + "' twice";
        checkpoint.push_back(std::move(section));
    }
    // Reached after a full count and after the break above alike, so this one test judges both
    // leftover bytes and a list that ended early.
    if (!sections.AtEnd())
        return "the checkpoint's sections do not fill it";
    return {};
}

// The pointer leads into `checkpoint` and holds only while that vector is left unchanged. An empty
// section gives a non-null pointer to an empty vector.
const std::vector<uint8_t>* FindSection(const Checkpoint& checkpoint, std::string_view name)
{
    for (const CheckpointSection& section : checkpoint)
        if (section.name == name)
            return &section.bytes;
    return nullptr;
}

std::vector<uint8_t> EncodeRunProgress(const RunProgress& progress)
{
    // Nothing in the bytes names a field: DecodeRunProgress must read the same fields in the same
    // order and widths.
    StateWriter out;
    out.U32(static_cast<uint32_t>(progress.arguments.size()));
    for (const std::string& argument : progress.arguments)
        PutString(out, argument);
    PutString(out, progress.workDir);
    out.U32(progress.seed);
    for (const int64_t v : {progress.rounds, progress.animalRounds, progress.extinctionRestarts,
                            progress.sessionsEnded})
        out.U64(static_cast<uint64_t>(v));
    out.I32(progress.session);
    // The bit pattern is stored, so the value comes back exactly, without rounding through text.
    out.U64(std::bit_cast<uint64_t>(progress.seconds));
    PutString(out, progress.stats);
    PutString(out, progress.command);
    out.U64(static_cast<uint64_t>(progress.startedAt));
    PutString(out, progress.paramsText);
    PutOptional(out, progress.pondPath);
    PutOptional(out, progress.pondDigest);
    return std::move(out.Data());
}

bool DecodeRunProgress(const std::vector<uint8_t>& bytes, RunProgress& progress)
{
    // Starts from defaults so that nothing of an earlier use of `progress` survives.
    progress = RunProgress{};
    StateReader in(bytes.data(), bytes.size());
    const uint32_t count = in.U32();
    // The Ok test ends the loop when the count promises more strings than the bytes hold.
    for (uint32_t i = 0; i < count && in.Ok(); ++i) {
        std::string argument;
        if (GetString(in, argument))
            progress.arguments.push_back(std::move(argument));
    }
    GetString(in, progress.workDir);
    progress.seed = in.U32();
    for (int64_t* v : {&progress.rounds, &progress.animalRounds, &progress.extinctionRestarts,
                       &progress.sessionsEnded})
        *v = static_cast<int64_t>(in.U64());
    progress.session = in.I32();
    progress.seconds = std::bit_cast<double>(in.U64());
    GetString(in, progress.stats);
    GetString(in, progress.command);
    progress.startedAt = static_cast<int64_t>(in.U64());
    GetString(in, progress.paramsText);
    GetOptional(in, progress.pondPath);
    GetOptional(in, progress.pondDigest);
    // The reads above go unchecked one by one; this accepts them together, and also refuses a
    // negative round count.
    return in.AtEnd() && progress.rounds >= 0;
}

std::string WriteCheckpoint(const fs::path& runDir, const std::vector<uint8_t>& world,
                            const Checkpoint& checkpoint)
{
    const fs::path dir = runDir / kCheckpointDir;
    std::error_code error;
    fs::create_directories(dir, error);
    if (error)
        return "cannot make " + dir.string() + ": " + error.message();
    // The world goes first and the state last. If the second write fails, the new world.lif stands
    // beside the older state.bin, which is harmless to a continuation because that reads only
    // state.bin.
    if (!WriteFileReplacing(dir / kCheckpointWorld, world.data(), world.size()))
        return "cannot write " + (dir / kCheckpointWorld).string();
    const std::vector<uint8_t> bytes = EncodeCheckpoint(checkpoint);
    if (!WriteFileReplacing(dir / kCheckpointState, bytes.data(), bytes.size()))
        return "cannot write " + (dir / kCheckpointState).string();
    return {};
}

std::string ReadCheckpoint(const fs::path& runDir, Checkpoint& checkpoint)
{
    const fs::path path = runDir / kCheckpointDir / kCheckpointState;
    std::error_code error;
    if (!fs::exists(path, error))
        return "no checkpoint in '" + runDir.string() + "' (" + path.string() + " is missing)";
    std::vector<uint8_t> bytes;
    const std::string unread = ReadWholeFile(path, kRecordFileLimit, bytes);
    if (!unread.empty())
        return "cannot read " + path.string() + ": it " + unread;
    const std::string problem = DecodeCheckpoint(bytes, checkpoint);
    return problem.empty() ? problem : path.string() + ": " + problem;
}
