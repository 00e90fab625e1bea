// Damaged copies of the sample worlds (and of a parameter defaults file)
// through the headless runner, each in a folder of its own:
//   damage_sweep RUNNER DATA_DIR WORK_DIR [--rounds N] [--jobs J] [--timeout S] [--every K]
// RUNNER is zoetropica-headless (built with the sanitizers, to catch what
// they see), DATA_DIR holds the sample worlds and the pond. Damage:
// truncations, single bit flips (every header byte, every count, a spread of
// records) and chosen values in every field of the header, the counts and
// the first record of each kind. Each run must end with status 0 (loaded and
// ran, or started anew from damaged defaults) or 2 (refused), without a
// sanitizer report and within the time limit. Prints the figures by outcome
// and damage kind, and keeps every variant that did otherwise in
// WORK_DIR/bad with its output; the status is 1 when there was one.
#include "world_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A damaged copy of one of the good files, made when its run starts (the
// sample worlds are megabytes each).
struct Variant {
    std::string kind;  // truncation, bit flip, field value, defaults field, ...
    std::string what;  // where and how, for the report
    bool defaults = false; // the damaged file is DataDir/ParamDefaults.prm, run with --new
    // Not owned: points into main's list of worlds or at the static defaults, which must outlive
    // the variant.
    const std::vector<uint8_t>* good = nullptr;
    // The default lies beyond any file's size and so means the whole file.
    size_t length = SIZE_MAX; // cut to this many bytes
    // Bytes() does not check these offsets, so an edit has to end inside the copy as it is after
    // the cut.
    std::vector<std::pair<size_t, std::vector<uint8_t>>> edits; // bytes written at offsets
    std::vector<uint8_t> appended;

    // Builds the damaged file in a fixed order: cut the good bytes, overwrite at the offsets, then
    // append. The good bytes stay as they are, since other variants share them.
    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> bytes(good->begin(), good->begin() + static_cast<std::ptrdiff_t>(std::min(length, good->size())));
        for (const auto& [offset, data] : edits)
            std::copy(data.begin(), data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        bytes.insert(bytes.end(), appended.begin(), appended.end());
        return bytes;
    }
};

// Ran and Refused are the accepted endings; main keeps the files of a run that ends in one of the
// others.
enum class Outcome { Ran, Refused, Fatal, Sanitizer, Hang, Other };

const char* OutcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Ran: return "exit 0";
    case Outcome::Refused: return "exit 2 (refused)";
    case Outcome::Fatal: return "exit 1 (fatal)";
    case Outcome::Sanitizer: return "sanitizer report";
    case Outcome::Hang: return "hang (timeout)";
    case Outcome::Other: return "other ending";
    }
    return "?";
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Lowest byte first, as the file stores its numbers: 262153 is 0x00040009 and becomes 09 00 04 00.
// The cast to unsigned keeps the shifts clear of the sign.
std::vector<uint8_t> I32Bytes(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    return bytes;
}

// Fills a whole 80-byte name field, so nothing of the old name remains behind the new one. The
// name has to be shorter than the field for the zero fill to terminate it.
std::vector<uint8_t> NameBytes(const char* name)
{
    std::vector<uint8_t> bytes(80, 0);
    std::memcpy(bytes.data(), name, std::strlen(name));
    return bytes;
}

// Each field tried gets up to eleven variants, one for each of these values.
const int32_t kValues[] = {0, -1, 1, 2, 7, 499, 100001, 262153, 2000000000, INT_MAX, INT_MIN};

// Where the sections of a decoded world start.
struct Layout {
    // Byte offsets from the start of the file. The first five sections differ in what precedes
    // their records, so the offset of a count and that of its first record are kept apart.
    size_t blocks, plants, firstSource, firstPlant, animals, firstAnimal, corpses, firstCorpse;
    size_t blockCount, sourceCount, plantCount, animalCount, corpseCount;
};

// Adds up the sizes of the sections in file order, taking the numbers of records from the decoded
// image. It must follow the file format exactly, or the edits would hit other fields than their
// reports name. In a world without blocks, for example, the plants section starts 4 bytes after
// the header, right behind the block count.
Layout LayoutOf(const WorldImage& image)
{
    Layout l{};
    l.blocks = kWorldHeaderBytes;
    l.plants = l.blocks + 4 + kBlockBytes * image.blocks.size();
    // Two 4-byte counts stand here, plants and then sources, although the source records come
    // before the plant records.
    l.firstSource = l.plants + 8;
    l.firstPlant = l.firstSource + kEnergySourceBytes * image.sources.size();
    l.animals = l.firstPlant + kPlantBytes * image.plants.size();
    // The animal count is followed by parameters shared by the section, and only then by the
    // entries.
    l.firstAnimal = l.animals + 4 + kAnimalParamsBytes;
    l.corpses = l.firstAnimal + kAnimalEntryBytes * image.animals.size();
    l.firstCorpse = l.corpses + 4;
    l.blockCount = image.blocks.size();
    l.sourceCount = image.sources.size();
    l.plantCount = image.plants.size();
    l.animalCount = image.animals.size();
    l.corpseCount = image.corpses.size();
    return l;
}

// Appends the variants of one world. The good bytes are decoded first, because only a file that
// decodes tells where its sections lie. The variants keep a pointer to the good bytes, and the
// draws from the generator come in a fixed order, so the same files give the same damage again.
void AddWorldVariants(const std::string& world, const std::vector<uint8_t>& good, std::mt19937& random,
                      std::vector<Variant>& out)
{
    WorldImage image;
    // An empty string means that the world was decoded; otherwise the sweep ends, as its offsets
    // would mean nothing.
    if (!DecodeWorld(good, image).empty()) {
        std::fprintf(stderr, "damage_sweep: %s is not a sound world to start from\n", world.c_str());
        std::exit(2);
    }
    const Layout l = LayoutOf(image);
    // The reference holds only until the next variant is added, since the vector may then move its
    // elements; the callers therefore use it within the same statement.
    auto add = [&](const char* kind, const std::string& what) -> Variant& {
        Variant& v = out.emplace_back();
        v.kind = kind;
        v.what = world + ": " + what;
        v.good = &good;
        return v;
    };

    // Truncations: around every section boundary, and a spread.
    std::vector<size_t> lengths = {0, 1, 4, 12, 100, kWorldHeaderBytes - 1, kWorldHeaderBytes};
    // Cuts 1, 2 and 4 bytes before a boundary, to end inside the last field or just before it. The
    // check on delta keeps the unsigned subtraction from wrapping.
    for (const size_t boundary : {l.plants, l.firstSource, l.animals, l.firstAnimal, l.corpses, good.size()})
        for (const size_t delta : {size_t{1}, size_t{2}, size_t{4}})
            if (boundary >= delta)
                lengths.push_back(boundary - delta);
    // Fifteen cuts at the sixteenths of the file, from 1/16 to 15/16, wherever they fall within a
    // record.
    for (size_t k = 1; k < 16; ++k)
        lengths.push_back(good.size() * k / 16);
    for (const size_t length : lengths)
        add("truncation", "cut to " + std::to_string(length) + " bytes").length = length;
    add("truncation", "3 bytes too long").appended = {1, 2, 3};

    // Bit flips: one random bit of every header byte, every bit of every
    // count, and random bits of the records.
    auto flip = [&](size_t offset, int bit, const std::string& where) {
        if (offset >= good.size())
            return;
        // Exclusive or with a one-bit mask: bit 3 gives the mask 8, which turns 0x01 into 0x09.
        const uint8_t flipped = good[offset] ^ static_cast<uint8_t>(1u << bit);
        add("bit flip", where + " byte " + std::to_string(offset) + " bit " + std::to_string(bit))
            .edits.push_back({offset, {flipped}});
    };
    for (size_t i = 0; i < kWorldHeaderBytes; ++i)
        flip(i, static_cast<int>(random() % 8), "header");
    // Five counts of 32 bits make 160 flips. Bit 13 of a count, for example, is bit 5 of its
    // second byte.
    for (const size_t count : {l.blocks, l.plants, l.plants + 4, l.animals, l.corpses})
        for (int bit = 0; bit < 32; ++bit)
            flip(count + static_cast<size_t>(bit / 8), bit % 8, "count");
    for (size_t k = 0; k < 400; ++k) {
        // The offset is drawn in a statement of its own, before the bit, so that the order of the
        // two draws is fixed.
        const size_t offset = kWorldHeaderBytes + random() % (good.size() - kWorldHeaderBytes);
        flip(offset, static_cast<int>(random() % 8), "record");
    }

    // Chosen values in every 32-bit field of the header, the counts and the
    // first record of each kind (the first animal's net: its counts and ids).
    auto values = [&](size_t offset, const std::string& field) {
        for (const int32_t value : kValues) {
            // A field that would reach past the end of the file gets no variants, which keeps the
            // edits inside the copy.
            if (offset + 4 > good.size())
                return;
            add("field value", field + " = " + std::to_string(value)).edits.push_back({offset, I32Bytes(value)});
        }
    };
    // Three 4-byte counters fill the first 12 bytes; the parameters follow, hence the 12 added to
    // their offsets below.
    for (size_t f = 0; f < 3; ++f)
        values(4 * f, "counter " + std::to_string(f));
    // Bytes 48 to 287 are the three 80-byte names, at 48, 128 and 208, which get texts instead of
    // numbers further down.
    for (size_t offset = 0; offset < kWorldParamsBytes; offset += 4)
        if (offset < 48 || offset >= 288)
            values(12 + offset, "parameter at " + std::to_string(offset));
    for (const auto& [name, offset] : std::initializer_list<std::pair<const char*, size_t>>{
             {"block count", l.blocks}, {"plant count", l.plants}, {"source count", l.plants + 4},
             {"animal count", l.animals}, {"corpse count", l.corpses}})
        values(offset, name);
    for (size_t offset = 0; offset < kAnimalParamsBytes; offset += 4)
        values(l.animals + 4 + offset, "animal parameter at " + std::to_string(offset));
    // A kind without records gets the size 0, so the loop below adds nothing for it instead of
    // writing into the next section.
    const std::pair<const char*, std::pair<size_t, size_t>> records[] = {
        {"block", {l.blocks + 4, l.blockCount ? kBlockBytes : 0}},
        {"energy source", {l.firstSource, l.sourceCount ? kEnergySourceBytes : 0}},
        {"plant", {l.firstPlant, l.plantCount ? kPlantBytes : 0}},
        {"animal", {l.firstAnimal, l.animalCount ? kAnimalBytes : 0}},
        {"corpse", {l.firstCorpse, l.corpseCount ? kCorpseBytes : 0}}};
    for (const auto& [name, place] : records)
        for (size_t offset = 0; offset < place.second; offset += 4)
            values(place.first + offset, std::string(name) + " field at " + std::to_string(offset));
    if (l.animalCount > 0) {
        // The net follows the fixed part of the animal's entry. The offsets below count from its
        // start: the record of output 0 begins at 28, so its scale lies at 280, its period at 284
        // and its counter at 288.
        const size_t net = l.firstAnimal + kAnimalBytes;
        for (const auto& [name, offset] : std::initializer_list<std::pair<const char*, size_t>>{
                 {"inUse", 0}, {"output 0 connection count", 28}, {"output 0 bias", 32},
                 {"output 0 first source", 36}, {"output 0 first weight", 40},
                 {"output 0 scale", 28 + 252}, {"output 0 period", 28 + 256},
                 {"output 0 counter", 28 + 260}, {"hidden count", 564},
                 {"hidden 0 connection count", 568}})
            values(net + offset, std::string("net ") + name);
    }
    // Names that would leave the data folder, and one without a terminator.
    for (const auto& [field, offset] : std::initializer_list<std::pair<const char*, size_t>>{
             {"DataDirName", 48}, {"WorldName", 128}, {"PondName", 208}})
        for (const char* name : {"../../x", "/tmp", "", "a\\b", "Missing"})
            add("name", std::string(field) + " = \"" + name + "\"").edits.push_back({12 + offset, NameBytes(name)});
}

// The good defaults (a quick world, so that a run with every field as it was
// takes seconds), kept for the variants that point at it.
const std::vector<uint8_t>& GoodDefaults()
{
    // Encoded once, on the first call, and kept until the program ends, so the pointers in the
    // variants stay good.
    static const std::vector<uint8_t> bytes = [] {
        WorldParams p;
        SetCompiledInDefaults(p);
        p.StartNumPlants = 200;
        p.PlantHeadStart = 100;
        p.StartNumAnimals = 40;
        p.StartNumCorpses = 50;
        p.WorldSizeX = p.WorldSizeY = 600;
        std::vector<uint8_t> encoded(kWorldParamsBytes);
        EncodeWorldParams(p, encoded.data());
        return encoded;
    }();
    return bytes;
}

// Appends the variants of the defaults file. That file is the bare parameter record without the
// three counters in front, so the offsets here are used as they are, without the 12 of a world
// file.
void AddDefaultsVariants(std::vector<Variant>& out)
{
    const std::vector<uint8_t>& good = GoodDefaults();
    auto add = [&](const char* kind, const std::string& what) -> Variant& {
        Variant& v = out.emplace_back();
        v.kind = kind;
        v.what = "defaults: " + what;
        v.defaults = true;
        v.good = &good;
        return v;
    };
    // An empty file, a cut inside the first field, one a byte short of the first name, and one
    // within the second name, which spans 128 to 207.
    for (const size_t length : {size_t{0}, size_t{3}, size_t{47}, size_t{200}})
        add("defaults truncation", "cut to " + std::to_string(length)).length = length;
    // Values a field may not hold (sizes and start counts only out of their
    // range, so that no run builds a legitimately large world).
    for (size_t offset = 0; offset < kWorldParamsBytes; offset += 4) {
        if (offset >= 48 && offset < 288)
            continue;
        for (const int32_t value : kValues) {
            // For the fields at 4 to 39 this leaves out 0, 1, 2, 7 and 499, so that six of the
            // eleven values remain: -1, 100001, 262153, 2000000000 and the two extremes.
            if (value >= 0 && value <= 100000 && offset >= 4 && offset < 40)
                continue;
            add("defaults field", "field at " + std::to_string(offset) + " = " + std::to_string(value))
                .edits.push_back({offset, I32Bytes(value)});
        }
    }
    for (const auto& [field, offset] : std::initializer_list<std::pair<const char*, size_t>>{
             {"DataDirName", 48}, {"WorldName", 128}, {"PondName", 208}})
        for (const char* name : {"../../x", "/tmp", "", "Missing/Dir"})
            add("defaults name", std::string(field) + " = \"" + name + "\"").edits.push_back({offset, NameBytes(name)});
}

struct Running {
    pid_t pid;
    // Index into main's thinned list of variants, which also names the folder a bad run is kept
    // in.
    size_t variant;
    std::chrono::steady_clock::time_point start;
    // Set when the time limit ended the run, since the wait status alone shows just a death by
    // signal.
    bool killed = false;
};

// The order of the tests matters. A run killed for its time is a hang whatever it printed, and the
// output is searched before the status is read, because a sanitizer may report an error and let
// the program go on to exit with 0.
Outcome Classify(int status, bool killed, const std::string& output)
{
    if (killed)
        return Outcome::Hang;
    if (output.find("runtime error:") != std::string::npos || output.find("Sanitizer") != std::string::npos)
        return Outcome::Sanitizer;
    // Ended by a signal that the time limit did not send, such as a crash without a report.
    if (!WIFEXITED(status))
        return Outcome::Other;
    switch (WEXITSTATUS(status)) {
    case 0: return Outcome::Ran;
    case 2: return Outcome::Refused;
    case 1: return Outcome::Fatal;
    default: return Outcome::Other;
    }
}

} // namespace

// Makes the list of variants, then keeps up to J runners going at once, each in a numbered slot
// folder, and sorts them by outcome as they end. One thread does it all by polling: fill the free
// slots, kill what is over time, collect one ended child.
int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: damage_sweep RUNNER DATA_DIR WORK_DIR [--rounds N] [--jobs J] "
                             "[--timeout S] [--every K]\n");
        return 2;
    }
    const fs::path runner = fs::absolute(argv[1]);
    const fs::path data = fs::absolute(argv[2]);
    const fs::path work = fs::absolute(argv[3]);
    int rounds = 20, jobs = 8, timeout = 120;
    size_t every = 1;
    // Options come in pairs of name and value. An unknown name is passed over with its value, and
    // so is a last name without one.
    for (int i = 4; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (option == "--rounds") rounds = value;
        else if (option == "--jobs") jobs = value;
        else if (option == "--timeout") timeout = value;
        else if (option == "--every") every = static_cast<size_t>(value < 1 ? 1 : value);
    }

    // A fixed seed, and a generator whose sequence the C++ standard fixes, so a variant can be
    // made again by a later sweep over the same data.
    std::mt19937 random(20041);
    std::vector<Variant> all;
    // Held by pointer, because the variants keep the address of each world's bytes and the outer
    // vector moves its elements as it grows.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> worlds;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().extension() == ".lif")
            files.push_back(entry.path());
    // Directory entries come in no particular order; sorting keeps the draws and the variants'
    // numbers the same between sweeps.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        worlds.push_back(std::make_unique<std::vector<uint8_t>>(ReadBytes(file)));
        AddWorldVariants(file.stem().string(), *worlds.back(), random, all);
    }
    AddDefaultsVariants(all);
    // Every K-th variant, so that a sweep can be made shorter.
    std::vector<Variant> variants;
    // Thinned only after all were made, so the random draws do not depend on K: with K = 3, the
    // variants 0, 3, 6 and so on are run.
    for (size_t i = 0; i < all.size(); i += every)
        variants.push_back(all[i]);
    const std::vector<uint8_t> pond = ReadBytes(data / "DefaultPond.pnd");

    // Deletes the whole work folder, earlier results included, so it must hold nothing that is to
    // be kept.
    fs::remove_all(work);
    fs::create_directories(work / "bad");
    std::printf("damage_sweep: %zu variants (every %zu of %zu), %d rounds each, %d at a time\n", variants.size(),
                every, all.size(), rounds, jobs);
    std::fflush(stdout);

    const auto began = std::chrono::steady_clock::now();
    std::map<Outcome, size_t> byOutcome;
    std::map<std::string, std::map<Outcome, size_t>> byKind;
    std::vector<Running> running;
    std::vector<size_t> freeSlots;
    // Pushed from the highest down, as slots are taken from the back: with three jobs, slot 0 is
    // used first.
    for (int s = jobs - 1; s >= 0; --s)
        freeSlots.push_back(static_cast<size_t>(s));
    std::map<pid_t, size_t> slotOf;
    size_t next = 0, bad = 0;
    // Goes on after the last start until the remaining children have been collected.
    while (next < variants.size() || !running.empty()) {
        while (next < variants.size() && !freeSlots.empty()) {
            const size_t slot = freeSlots.back();
            freeSlots.pop_back();
            const fs::path dir = work / ("slot" + std::to_string(slot));
            // A slot is used again and again; emptying it keeps files of the run before from
            // influencing this one.
            fs::remove_all(dir);
            fs::create_directories(dir / "DataDir");
            WriteBytes(dir / "DataDir" / "DefaultPond.pnd", pond);
            const Variant& v = variants[next];
            WriteBytes(dir / "DataDir" / (v.defaults ? "ParamDefaults.prm" : "Damaged.lif"), v.Bytes());
            const std::string roundsText = std::to_string(rounds);
            const pid_t pid = fork();
            if (pid == 0) {
                // In the child: standard output and standard error both go to the slot's file,
                // where Classify looks for the sanitizers' words.
                const int log = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(log, 1);
                dup2(log, 2);
                if (v.defaults)
                    execl(runner.c_str(), runner.c_str(), "--dir", dir.c_str(), "--new", "--rounds",
                          roundsText.c_str(), "--seed", "1", "--quiet", nullptr);
                else
                    execl(runner.c_str(), runner.c_str(), "--dir", dir.c_str(), "--world", "Damaged",
                          "--rounds", roundsText.c_str(), "--seed", "1", "--quiet", nullptr);
                // Reached only when the runner could not be started. The status 127 counts as
                // another ending, and _exit leaves the buffers copied from the parent unwritten.
                _exit(127);
            }
            running.push_back({pid, next, std::chrono::steady_clock::now()});
            slotOf[pid] = slot;
            ++next;
        }
        for (Running& r : running)
            if (!r.killed && std::chrono::steady_clock::now() - r.start > std::chrono::seconds(timeout)) {
                // The killed child stays in the list until waitpid collects it below; the mark
                // keeps it from being killed again.
                kill(r.pid, SIGKILL);
                r.killed = true;
            }
        int status = 0;
        // Does not block, so that the time limits are still checked while no child ends; the short
        // sleep keeps the loop from spinning.
        const pid_t done = waitpid(-1, &status, WNOHANG);
        if (done <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const auto it = std::find_if(running.begin(), running.end(), [&](const Running& r) { return r.pid == done; });
        if (it == running.end())
            continue;
        const size_t slot = slotOf[done];
        const fs::path dir = work / ("slot" + std::to_string(slot));
        const std::vector<uint8_t> outputBytes = ReadBytes(dir / "output.txt");
        const std::string output(outputBytes.begin(), outputBytes.end());
        const Variant& v = variants[it->variant];
        const Outcome outcome = Classify(status, it->killed, output);
        byOutcome[outcome] += 1;
        byKind[v.kind][outcome] += 1;
        // The files have to be saved before the slot is given back, because the next run in it
        // wipes the folder.
        if (outcome != Outcome::Ran && outcome != Outcome::Refused) {
            const fs::path keep = work / "bad" / std::to_string(it->variant);
            fs::create_directories(keep);
            WriteBytes(keep / (v.defaults ? "ParamDefaults.prm" : "Damaged.lif"), v.Bytes());
            WriteBytes(keep / "output.txt", outputBytes);
            std::ofstream(keep / "what.txt") << v.what << "\n" << OutcomeName(outcome) << "\n";
            std::printf("  %s: %s\n", OutcomeName(outcome), v.what.c_str());
            std::fflush(stdout);
            ++bad;
        }
        // Comes after the last use of the iterator, which erasing makes invalid.
        running.erase(it);
        freeSlots.push_back(slot);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    std::printf("damage_sweep: %zu variants in %.0f s\n", variants.size(), seconds);
    for (const auto& [outcome, count] : byOutcome)
        std::printf("  %-20s %zu\n", OutcomeName(outcome), count);
    for (const auto& [kind, outcomes] : byKind) {
        std::printf("  %-20s", kind.c_str());
        for (const auto& [outcome, count] : outcomes)
            std::printf("  %s: %zu", OutcomeName(outcome), count);
        std::printf("\n");
    }
    if (bad > 0)
        std::printf("damage_sweep: %zu variants ended otherwise; kept in %s\n", bad, (work / "bad").c_str());
    // Status 1 stands for runs that ended badly, while a wrong call or an unusable sample world
    // gives 2.
    return bad > 0 ? 1 : 0;
}
