// Makes the seed corpus of the fuzz targets from the installed data:
//   fuzz_seeds DIST_DIR SEEDS_DIR SCRATCH_DIR
// SEEDS_DIR receives one folder per target. The seeds are small, so that the
// fuzzers spend their time on variations rather than on large pictures.
#include "bmp_reader.h"
#include "bmp_writer.h"
#include "byte_codec.h"
#include "byte_span.h"
#include "dds_reader.h"
#include "dds_writer.h"
#include "file_output.h"
#include "genome_json.h"
#include "param_text.h"
#include "pond_file.h"
#include "run_record.h"
#include "safe_file.h"
#include "world_file.h"
#include "world_params.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_seeds: %s\n", what.c_str());
    std::exit(1);
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, SIZE_MAX, bytes).empty())
        Fail("cannot read " + path.string());
    return bytes;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::string error;
    if (!datakit::WriteBytes(path, bytes, &error))
        Fail(error);
}

std::vector<fs::path> FilesWithExtension(const fs::path& dir, const std::string& extension)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (entry.is_regular_file() && ext == extension)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// ---- worlds, pond, defaults --------------------------------------------------

// The first `n` records whose corner lies inside a world of side `side`
// (with room for the largest element).
template <typename T, typename Corner>
void KeepInside(std::vector<T>& records, size_t n, int32_t side, Corner corner)
{
    std::vector<T> kept;
    for (const T& r : records) {
        const auto [x, y] = corner(r);
        if (kept.size() < n && x >= 0 && y >= 0 && x < side - 30 && y < side - 30)
            kept.push_back(r);
    }
    records = kept;
}

template <typename T>
void KeepInside(std::vector<T>& records, size_t n, int32_t side)
{
    KeepInside(records, n, side, [](const T& r) { return std::pair{r.x, r.y}; });
}

// Each sample world trimmed to a few records of every kind, in its own size
// for the decoder and shrunk to the smallest world for the rounds (a large
// grid makes every load slow), with variants: the log on (an experiment),
// and the pond exchange and a plant growth round due in the next round.
void WorldSeeds(const fs::path& dataDir, const fs::path& worlds, const fs::path& rounds)
{
    for (const fs::path& file : FilesWithExtension(dataDir, ".lif")) {
        WorldImage image;
        const std::string problem = DecodeWorld(ReadBytes(file), image);
        if (!problem.empty())
            Fail(file.string() + ": " + problem);
        const std::string name = file.stem().string();
        // Its own size with a few records of each kind; the smallest size
        // with a few; the smallest with one of each (so that a change to a
        // record's field is a change to the one record the rounds visit).
        struct Trim {
            const char* suffix;
            bool small;
            size_t blocks, sources, plants, animals, corpses;
        };
        // Without animals too: their nets are most of a file's bytes, and a
        // change to one of them mostly makes the whole file refused.
        for (const Trim& trim : {Trim{"", false, 3, 3, 8, 2, 3}, Trim{"-small", true, 3, 3, 8, 2, 3},
                                 Trim{"-one", true, 1, 1, 1, 1, 1}, Trim{"-plants", true, 1, 1, 3, 0, 1}}) {
            WorldImage trimmed = image;
            const int32_t side = trim.small ? 500 : image.header.params.WorldSizeX;
            trimmed.header.params.WorldSizeX = trimmed.header.params.WorldSizeY = side;
            KeepInside(trimmed.blocks, trim.blocks, side);
            KeepInside(trimmed.sources, trim.sources, side);
            KeepInside(trimmed.plants, trim.plants, side);
            KeepInside(trimmed.animals, trim.animals, side,
                       [](const StoredAnimal& e) { return std::pair{e.animal.x, e.animal.y}; });
            KeepInside(trimmed.corpses, trim.corpses, side);
            if (trimmed.animals.empty()) // no extinction restart to sweep the records away
                trimmed.header.params.StartNumAnimals = 0;
            const fs::path& out = trim.small ? rounds : worlds;
            const std::string stem = name + trim.suffix;
            WriteBytes(out / (stem + ".lif"), EncodeWorldImage(trimmed));

            WorldImage variant = trimmed;
            if (!trim.small) { // the rounds' target switches the log off
                variant.header.params.CreateLogFile = 1;
                variant.header.params.SessionMaxTimesteps = 2;
                variant.header.params.NumSessions = 1;
                WriteBytes(out / (stem + "-log.lif"), EncodeWorldImage(variant));
                variant = trimmed;
            }
            variant.header.Timestep = 99999;
            variant.header.PlantGrowCounter = variant.header.params.PlantGrowPeriod;
            WriteBytes(out / (stem + "-due.lif"), EncodeWorldImage(variant));
        }
    }
    // Every seed must load: a seed that is refused tests only the refusal.
    for (const fs::path& dir : {worlds, rounds})
        for (const fs::path& seed : FilesWithExtension(dir, ".lif")) {
            WorldImage image;
            const std::string problem = DecodeWorld(ReadBytes(seed), image);
            if (!problem.empty())
                Fail(seed.string() + ": " + problem);
        }
}

void PondSeeds(const fs::path& dataDir, const fs::path& out)
{
    const std::vector<uint8_t> pond = ReadBytes(dataDir / "DefaultPond.pnd");
    if (pond.size() < 4 + 2 * kAnimalEntryBytes)
        Fail("the shipped pond holds fewer than two animals");
    for (const int32_t slots : {0, 1, 2}) {
        std::vector<uint8_t> seed(pond.begin(), pond.begin() + 4 + slots * static_cast<std::ptrdiff_t>(kAnimalEntryBytes));
        ByteWriter count{seed.data()};
        count.I32(slots);
        WriteBytes(out / ("pond" + std::to_string(slots) + ".pnd"), seed);
    }
}

// Genome files of none, one and two of the pond's animals.
void GenomeSeeds(const fs::path& dataDir, const fs::path& out)
{
    std::vector<StoredAnimal> animals;
    const std::string problem = DecodePondAnimals(ReadBytes(dataDir / "DefaultPond.pnd"), animals);
    if (!problem.empty() || animals.size() < 2)
        Fail("the shipped pond cannot give two genomes: " + problem);
    for (const size_t count : {0, 1, 2}) {
        GenomeFile file;
        file.source = "DefaultPond.pnd";
        for (size_t i = 0; i < count; ++i)
            file.animals.push_back(GenomeAnimal{static_cast<int64_t>(i), animals[i]});
        const std::string json = FormatGenomeJson(file);
        WriteBytes(out / ("genomes" + std::to_string(count) + ".json"),
                   std::vector<uint8_t>(json.begin(), json.end()));
    }
}

void DefaultsSeeds(const fs::path& out)
{
    WorldParams p;
    SetCompiledInDefaults(p);
    std::vector<uint8_t> bytes(kWorldParamsBytes);
    EncodeWorldParams(p, bytes.data());
    WriteBytes(out / "builtin.prm", bytes);
    WriteBytes(out / "short.prm", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    p.CreateLogFile = 1;
    p.SessionMaxTimesteps = 1000;
    p.NumSessions = 3;
    p.WorldSizeX = p.WorldSizeY = 500;
    std::strcpy(p.WorldName, "Experiment");
    EncodeWorldParams(p, bytes.data());
    WriteBytes(out / "experiment.prm", bytes);
}

// ---- parameter texts, sweeps, statistics tables -----------------------------

void WriteText(const fs::path& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void TextFileSeeds(const fs::path& paramText, const fs::path& sweep, const fs::path& statsTable)
{
    WorldParams p;
    SetCompiledInDefaults(p);
    WriteText(paramText / "builtin.txt", FormatParamsText(p));
    std::strcpy(p.WorldName, " Lake, \"two\" # ");
    WriteText(paramText / "quoted.txt", "# a comment\r\n" + FormatParamsText(p));

    WriteText(sweep / "grid.txt", "WorldSizeX = 800   # the same for every task\n"
                                  "vary StartNumAnimals = 100, 200\n"
                                  "vary WorldName = \"a b\", \"X\\\"o\", plain\n"
                                  "replicates = 2\nrounds = 20000\nseed = 7\n"
                                  "islands = 2\npond_every = 5000\n");
    WriteText(sweep / "least.txt", "rounds = 10\n");

    const std::string header = StatsCsvHeader();
    const size_t columns = SplitCsvLine(header.substr(0, header.find('\n'))).size();
    std::string rows = header;
    for (const char* first : {"1,1000,1000", "1,2000,2000", "2,10,3000"}) {
        rows += first;
        for (size_t i = 3; i < columns; ++i)
            rows += i % 5 == 0 ? "," : ",0.5";
        rows += "\n";
    }
    WriteText(statsTable / "stats.csv", rows);
}

// A family of five over three generations and two species that split, in the
// columns a run writes.
void LineageSeeds(const fs::path& lineage)
{
    WriteText(lineage / "lineage.csv",
              "id,stored_id,parent,mate_parent,origin,birth_session,birth_round,birth_run_round,"
              "death_session,death_round,death_run_round,death,age,generation,diet,size,species,"
              "species_bits,max_size,store_factor,birth_energy,vision_range,diet_genes,net_nodes,"
              "net_connections\n"
              "1,1,,,start,0,0,0,,,,alive,900,0,0,20,1,5,30,2,100,40,3,12,30\n"
              "2,2,,,start,0,0,0,0,400,400,starved,400,0,0,20,1,5,30,2,100,40,3,12,30\n"
              "3,3,1,2,birth,0,100,100,,,,alive,800,1,0,20,1,5,30,2,100,40,3,12,30\n"
              "4,4,3,,birth,0,300,300,0,700,700,eaten,400,2,1,25,2,7,30,2,100,40,3,12,31\n"
              "5,5,3,1,birth,0,350,350,,,,alive,550,2,0,20,1,5,30,2,100,40,3,12,30\n");
    WriteText(lineage / "species.csv",
              "session,round,run_round,species,parent_species,size,herbivores,omnivores,carnivores,"
              "mean_generation,bits\n"
              "0,0,0,1,,2,2,0,0,0,5\n"
              "0,1000,1000,1,,3,3,0,0,1.5,5\n"
              "0,1000,1000,2,1,1,0,1,0,2,7\n"
              "0,2000,2000,1,,3,3,0,0,1.7,5\n");
}

// ---- pictures ---------------------------------------------------------------

datakit::Image Crop(const BmpImage& picture, int side)
{
    const int w = std::min(side, picture.width), h = std::min(side, picture.height);
    datakit::Image crop(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The reader's rows run bottom-up; the writer's from the top.
            const size_t at = (static_cast<size_t>(picture.height - 1 - y) * picture.width + x) * 3;
            crop.Set(x, y, {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2], 255});
        }
    return crop;
}

// The bitmap with its 40-byte info header grown to `headerSize` bytes (the
// extra fields zero), offsets moved to match.
std::vector<uint8_t> WithLongerHeader(std::vector<uint8_t> bytes, uint32_t headerSize)
{
    const bool masksFollow = LoadU32(bytes.data() + 30) == 3; // bitfields: 12 mask bytes after the header
    const uint32_t grown = headerSize - (masksFollow ? 52 : 40);
    bytes.insert(bytes.begin() + (masksFollow ? 66 : 54), grown, 0);
    ByteWriter size{bytes.data() + 2};
    size.U32(static_cast<uint32_t>(bytes.size()));
    ByteWriter offset{bytes.data() + 10};
    offset.U32(LoadU32(bytes.data() + 10) + grown);
    ByteWriter header{bytes.data() + 14};
    header.U32(headerSize);
    return bytes;
}

// A 24-bit picture with the 12-byte core header.
std::vector<uint8_t> WithCoreHeader(const datakit::Image& image)
{
    const uint32_t stride = (static_cast<uint32_t>(image.width) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> bytes(26 + stride * static_cast<uint32_t>(image.height), 0);
    ByteWriter out{bytes.data()};
    out.Bytes("BM", 2);
    out.U32(static_cast<uint32_t>(bytes.size()));
    out.U32(0);
    out.U32(26);
    out.U32(12);
    for (const int field : {image.width, image.height, 1, 24}) {
        const uint8_t low = static_cast<uint8_t>(field), high = static_cast<uint8_t>(field >> 8);
        out.Bytes(&low, 1);
        out.Bytes(&high, 1);
    }
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const datakit::Rgba c = image.Get(x, image.height - 1 - y);
            uint8_t* p = bytes.data() + 26 + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3;
            p[0] = c[2];
            p[1] = c[1];
            p[2] = c[0];
        }
    return bytes;
}

void PictureSeeds(const fs::path& dist, const fs::path& bmpOut, const fs::path& ddsOut)
{
    datakit::Image sample;
    for (const fs::path& file : FilesWithExtension(dist, ".bmp")) {
        const std::vector<uint8_t> bytes = ReadBytes(file);
        BmpImage picture;
        if (DecodeBmp(bytes.data(), bytes.size(), picture) != BmpStatus::Ok)
            Fail("an installed picture does not read: " + file.string());
        const datakit::Image crop = Crop(picture, 16);
        // In the picture's own depth and row order; a palette too small for
        // the crop's colours falls back to 24 bits.
        datakit::BmpOptions options;
        options.bitsPerPixel = LoadU16(bytes.data() + 28);
        options.topDown = static_cast<int32_t>(LoadU32(bytes.data() + 22)) < 0;
        options.bitfields = LoadU32(bytes.data() + 30) == 3;
        std::vector<uint8_t> seed = datakit::EncodeBmp(crop, options);
        if (seed.empty())
            seed = datakit::EncodeBmp(crop);
        WriteBytes(bmpOut / file.filename(), seed);
        if (sample.pixels.empty())
            sample = crop;
    }
    if (sample.pixels.empty())
        Fail("no installed pictures");

    // Every depth and header the reader takes, from one crop.
    datakit::Image few(7, 5, 3);
    for (int y = 0; y < few.height; ++y)
        for (int x = 0; x < few.width; ++x)
            few.Set(x, y, (x + y) % 2 == 0 ? sample.Get(0, 0) : sample.Get(1, 1));
    for (const int bits : {1, 4, 8, 16, 24, 32})
        for (const bool bitfields : {false, true}) {
            if (bitfields && bits != 16 && bits != 32)
                continue;
            datakit::BmpOptions options;
            options.bitsPerPixel = bits;
            options.bitfields = bitfields;
            options.topDown = bits == 8;
            const std::vector<uint8_t> seed = datakit::EncodeBmp(few, options);
            const std::string name = "depth" + std::to_string(bits) + (bitfields ? "bf" : "");
            WriteBytes(bmpOut / (name + ".bmp"), seed);
            if (bits == 32 || (bits == 24 && !bitfields))
                for (const uint32_t header : {52u, 56u, 108u, 124u})
                    WriteBytes(bmpOut / (name + "-header" + std::to_string(header) + ".bmp"),
                               WithLongerHeader(seed, header));
        }
    WriteBytes(bmpOut / "core-header.bmp", WithCoreHeader(few));

    // The installed DDS picture's kind, small, and the other kinds.
    for (const fs::path& file : FilesWithExtension(dist, ".dds")) {
        DdsImage image;
        if (ReadDdsFile(file.string(), image) != DdsStatus::Ok)
            Fail("an installed DDS picture does not read: " + file.string());
    }
    const datakit::Image tile = Crop(BmpImage{8, 8, std::vector<uint8_t>(8 * 8 * 3, 0x80)}, 8);
    const std::pair<const char*, datakit::DxtFormat> formats[] = {
        {"dxt1", datakit::DxtFormat::Dxt1}, {"dxt3", datakit::DxtFormat::Dxt3}, {"dxt5", datakit::DxtFormat::Dxt5}};
    for (const auto& [name, format] : formats) {
        WriteBytes(ddsOut / (std::string(name) + ".dds"), datakit::EncodeDds2D(sample, format, false));
        WriteBytes(ddsOut / (std::string(name) + "-mips.dds"), datakit::EncodeDds2D(sample, format, true));
        std::array<datakit::Image, 6> faces;
        faces.fill(tile);
        WriteBytes(ddsOut / (std::string(name) + "-cube.dds"), datakit::EncodeDdsCubeMap(faces, format));
    }
}

// ---- models and texts ---------------------------------------------------------

void CopyAll(const std::vector<fs::path>& files, const fs::path& out)
{
    for (const fs::path& file : files)
        fs::copy_file(file, out / file.filename(), fs::copy_options::overwrite_existing);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzz_seeds DIST_DIR SEEDS_DIR SCRATCH_DIR\n");
        return 2;
    }
    const fs::path dist = fs::absolute(argv[1]);
    const fs::path seeds = fs::absolute(argv[2]);
    const fs::path scratch = fs::absolute(argv[3]);
    fs::remove_all(seeds);
    fs::remove_all(scratch);
    for (const char* target : {"world_decode", "world_rounds", "pond", "genomes", "defaults", "bmp", "dds",
                               "model", "text", "scene_config", "param_text", "sweep", "stats_table", "lineage"})
        fs::create_directories(seeds / target);
    fs::create_directories(scratch);
    fs::current_path(scratch); // where the world module would write its log

    WorldSeeds(dist / "DataDir", seeds / "world_decode", seeds / "world_rounds");
    PondSeeds(dist / "DataDir", seeds / "pond");
    GenomeSeeds(dist / "DataDir", seeds / "genomes");
    DefaultsSeeds(seeds / "defaults");
    TextFileSeeds(seeds / "param_text", seeds / "sweep", seeds / "stats_table");
    LineageSeeds(seeds / "lineage");
    PictureSeeds(dist, seeds / "bmp", seeds / "dds");
    CopyAll(FilesWithExtension(dist / "ALifeScene", ".3oc"), seeds / "model");
    CopyAll({dist / "Init.txt", dist / "ALifeScene" / "IDs.cfg"}, seeds / "text");
    CopyAll({dist / "Init.txt"}, seeds / "scene_config");
    std::printf("fuzz_seeds: seed corpus in %s\n", seeds.c_str());
    return 0;
}
