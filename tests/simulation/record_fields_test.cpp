#include "world_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

template <typename Record>
Bytes DecodedAndEncoded(const Bytes& stored)
{
    Record record{};
    ByteReader in{stored.data()};
    DecodeFields(in, record);
    EXPECT_EQ(in.at, stored.data() + stored.size());
    Bytes again(stored.size(), 0xEE);
    ByteWriter out{again.data()};
    EncodeFields(record, out);
    EXPECT_EQ(out.at, again.data() + again.size());
    return again;
}

// Every stored byte reaches a field of the record and comes back from it,
// except the net's unused bytes, written as zeros. A field listed twice, or
// one whose place holds a gap, loses bytes. (The world parameters and header
// have their own test of every field's offset.)
TEST(RecordFields, DecodingThenEncodingGivesBackEveryByteTheRecordKeeps)
{
    constexpr size_t kNetGapBytes = 2 + (kNetOutputs + kMaxHiddenNeurons) * 2;
    const struct {
        const char* record;
        size_t bytes;
        size_t dropped;
        Bytes (*decodedAndEncoded)(const Bytes&);
    } cases[] = {
        {"block", kBlockBytes, 0, DecodedAndEncoded<Block>},
        {"energy source", kEnergySourceBytes, 0, DecodedAndEncoded<EnergySource>},
        {"plant", kPlantBytes, 0, DecodedAndEncoded<Plant>},
        {"animal parameters", kAnimalParamsBytes, 0, DecodedAndEncoded<AnimalParams>},
        {"animal", kAnimalBytes, 0, DecodedAndEncoded<Animal>},
        {"corpse", kCorpseBytes, 0, DecodedAndEncoded<Corpse>},
        {"net", kNetRecordBytes, kNetGapBytes, DecodedAndEncoded<NetRecord>},
        {"animal entry (pond slot)", kAnimalEntryBytes, kNetGapBytes,
         DecodedAndEncoded<StoredAnimal>},
    };
    for (const auto& c : cases) {
        // No byte is zero, and neighbouring fields differ.
        Bytes stored(c.bytes);
        for (size_t i = 0; i < stored.size(); ++i)
            stored[i] = static_cast<uint8_t>(i * 7 % 251 + 1);
        const Bytes again = c.decodedAndEncoded(stored);
        size_t dropped = 0;
        for (size_t i = 0; i < stored.size(); ++i)
            if (again[i] != stored[i]) {
                EXPECT_EQ(again[i], 0) << c.record << ", byte " << i;
                ++dropped;
            }
        EXPECT_EQ(dropped, c.dropped) << c.record;
    }
}

} // namespace
