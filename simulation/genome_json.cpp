/*
 * Turns animals' stored records into JSON text and back, and unpacks the animals held in a pond's
 * bytes. Writing appends to one growing string, from the file level down through animal and net to
 * the single neuron. Reading mirrors that with nested callbacks on one shared JsonReader, where a
 * callback returns false to refuse and the reader keeps the reason, which ParseGenomeJson hands
 * back. Both directions take the body's keys from one table, but the net's and neuron's keys are
 * spelled out in each half, so a renamed key must change in both. The two reading entry points
 * empty their output first and leave it empty when they refuse.
 */
#include "genome_json.h"

#include "json_text.h"
#include "pond_file.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Pairs a JSON key with a pointer to the member it stands for, so that one loop can write or read
// the whole record. The member type is int32_t, so a field of another type cannot be listed here.
struct BodyField {
    const char* name;
    int32_t Animal::*member;
};

// Every field of the animal record, in its stored order.
constexpr std::array<BodyField, 30> kBodyFields = {{
    {"animalId", &Animal::animalId},       {"parentId", &Animal::parentId},
    {"mateParentId", &Animal::mateParentId}, {"netId", &Animal::netId},
    {"GEid", &Animal::GEid},               {"kind", &Animal::kind},
    {"x", &Animal::x},                     {"y", &Animal::y},
    {"vx", &Animal::vx},                   {"vy", &Animal::vy},
    {"fx", &Animal::fx},                   {"fy", &Animal::fy},
    {"touched", &Animal::touched},         {"ate", &Animal::ate},
    {"storeFactor", &Animal::storeFactor}, {"birthEnergy", &Animal::birthEnergy},
    {"size", &Animal::size},               {"maxSize", &Animal::maxSize},
    {"visionRange", &Animal::visionRange}, {"speciesBits", &Animal::speciesBits},
    {"dietGenes", &Animal::dietGenes},     {"dietClass", &Animal::dietClass},
    {"energy", &Animal::energy},           {"lastCost", &Animal::lastCost},
    {"age", &Animal::age},                 {"generation", &Animal::generation},
    {"mateId", &Animal::mateId},           {"direction", &Animal::direction},
    {"energySpent", &Animal::energySpent}, {"energyGained", &Animal::energyGained},
}};
// Thirty rows of four bytes make 120 bytes. Growing Animal without adding a row here stops the
// build instead of silently dropping the new field from the JSON.
static_assert(kBodyFields.size() * 4 == sizeof(Animal));

// ---- Writing (a run's end writes thousands of nets: no format strings)

void AppendNumber(std::string& out, auto value)
{
    // The longest int64_t takes 20 characters and a shortest-form float fewer, so 32 always
    // suffice and the error code needs no look. to_chars writes no terminating zero, hence the
    // append up to result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// `key` is a quoted name with its colon, e.g. ", \"size\": ".
void AppendField(std::string& out, std::string_view key, auto value)
{
    out += key;
    AppendNumber(out, value);
}

// The shortest text that reads back to the same float; JSON has no numbers
// for the others, so they are written as a string of their bits.
void AppendFloat(std::string& out, float value)
{
    if (std::isfinite(value)) {
        AppendNumber(out, value);
        return;
    }
    char bits[16];
    // Two quotes, "0x", eight digits and the terminating zero come to 13 characters, within the
    // 16. Positive infinity, for example, becomes the string "0x7f800000".
    std::snprintf(bits, sizeof bits, "\"0x%08x\"", std::bit_cast<uint32_t>(value));
    out += bits;
}

// Writes every connection slot, not just the first connectionCount, because the stored state
// includes the slots beyond the count and ReadNeuron asks for kMaxConnections of them.
void AppendNeuron(std::string& out, const Neuron& n)
{
    AppendField(out, "{\"connectionCount\": ", n.connectionCount);
    out += ", \"bias\": ";
    AppendFloat(out, n.bias);
    out += ", \"connections\": [";
    for (uint32_t k = 0; k < kMaxConnections; ++k) {
        AppendField(out, k == 0 ? "{\"source\": " : ", {\"source\": ", n.connections[k].sourceId);
        AppendField(out, ", \"weight\": ", n.connections[k].weight);
        out += '}';
    }
    // The braces compile only when the conversion to int32_t cannot lose anything, so a wider type
    // for this member would be caught here.
    AppendField(out, "], \"output\": ", int32_t{n.output});
    AppendField(out, ", \"initialOutput\": ", int32_t{n.initialOutput});
    AppendField(out, ", \"scale\": ", n.scale);
    AppendField(out, ", \"period\": ", n.period);
    AppendField(out, ", \"counter\": ", n.counter);
    AppendField(out, ", \"phase\": ", n.phase);
    out += '}';
}

// Writes one animal without a separator before or a line break after it; FormatGenomeJson supplies
// both.
void AppendAnimal(std::string& out, const GenomeAnimal& g)
{
    const Animal& a = g.stored.animal;
    const NetRecord& net = g.stored.net;
    out += "    {\"id\": ";
    // Any negative id becomes null, which ReadAnimal turns back into -1.
    if (g.id >= 0)
        AppendNumber(out, g.id);
    else
        out += "null";
    out += ",\n     \"body\": {";
    // The quote that opens a key comes from this loop and the one that closes it from
    // AppendField's key text, giving "animalId": 5, "parentId": 3 and so on.
    for (size_t i = 0; i < kBodyFields.size(); ++i) {
        out += i == 0 ? "\"" : ", \"";
        out += kBodyFields[i].name;
        AppendField(out, "\": ", a.*kBodyFields[i].member);
    }
    out += "},\n     \"net\": {\"inputs\": [";
    for (int32_t i = 0; i < kNetInputs; ++i)
        AppendField(out, i == 0 ? "" : ", ", int32_t{net.inputs[i]});
    AppendField(out, "], \"hiddenCount\": ", net.hiddenCount);
    out += ",\n      \"outputNeurons\": [";
    for (int32_t i = 0; i < kNetOutputs; ++i) {
        out += i == 0 ? "\n       " : ",\n       ";
        AppendNeuron(out, net.outputNeurons[i]);
    }
    out += "],\n      \"hiddenNeurons\": [";
    // All kMaxHiddenNeurons slots are written whatever hiddenCount says, since ReadNet expects the
    // full array.
    for (uint32_t i = 0; i < kMaxHiddenNeurons; ++i) {
        out += i == 0 ? "\n       " : ",\n       ";
        AppendNeuron(out, net.hiddenNeurons[i]);
    }
    out += "]}}";
}

// ---- Reading

// Reads the keys of an object of known keys, each exactly once; unknown keys
// are passed over.
template <typename Known>
bool ReadKnown(JsonReader& in, const char* what, std::initializer_list<const char*> required,
               Known known)
{
    // Runs parallel to `required`: found[i] tells whether the i-th name was met.
    std::vector<bool> found(required.size(), false);
    const bool ok = in.Object([&](const std::string& key) {
        size_t index = 0;
        for (const char* name : required) {
            if (key == name) {
                found[index] = true;
                return known(key);
            }
            ++index;
        }
        // The value of an unknown key still has to be consumed, or the reader would not stand at
        // the next key.
        return in.Skip();
    });
    if (!ok)
        return false;
    // Absence can only be judged once the whole object is read. With several keys missing, the
    // first in the order of `required` is named.
    size_t index = 0;
    for (const char* name : required) {
        if (!found[index++])
            return in.Fail(std::string(what) + " lacks \"" + name + "\"");
    }
    return true;
}

bool ReadNeuron(JsonReader& in, Neuron& n)
{
    return ReadKnown(
        in, "a neuron",
        {"connectionCount", "bias", "connections", "output", "initialOutput", "scale", "period",
         "counter", "phase"},
        [&](const std::string& key) {
            if (key == "connectionCount")
                return in.Integer(n.connectionCount, "connectionCount");
            if (key == "bias")
                return in.Float(n.bias, "bias");
            if (key == "output")
                return in.Integer(n.output, "output");
            if (key == "initialOutput")
                return in.Integer(n.initialOutput, "initialOutput");
            if (key == "scale")
                return in.Integer(n.scale, "scale");
            if (key == "period")
                return in.Integer(n.period, "period");
            if (key == "counter")
                return in.Integer(n.counter, "counter");
            if (key == "phase")
                return in.Integer(n.phase, "phase");
            // Only "connections" is left here, as ReadKnown passes on nothing but the listed
            // names. A name added to the list without a branch above would be read as this array.
            return in.FixedArray(kMaxConnections, "connections", [&](size_t k) {
                Connection& c = n.connections[k];
                return ReadKnown(in, "a connection", {"source", "weight"}, [&](const std::string& name) {
                    return name == "source" ? in.Integer(c.sourceId, "source")
                                            : in.Integer(c.weight, "weight");
                });
            });
        });
}

bool ReadNet(JsonReader& in, NetRecord& net)
{
    // The JSON has no key for this member, so it is set here: a net that is read is a net in use.
    net.inUse = 1;
    return ReadKnown(in, "the net", {"inputs", "hiddenCount", "outputNeurons", "hiddenNeurons"},
                     [&](const std::string& key) {
                         if (key == "inputs")
                             return in.FixedArray(kNetInputs, "inputs", [&](size_t i) {
                                 return in.Integer(net.inputs[i], "an input");
                             });
                         if (key == "hiddenCount")
                             return in.Integer(net.hiddenCount, "hiddenCount");
                         if (key == "outputNeurons")
                             return in.FixedArray(kNetOutputs, "outputNeurons", [&](size_t i) {
                                 return ReadNeuron(in, net.outputNeurons[i]);
                             });
                         // Only "hiddenNeurons" remains, by the same rule as in ReadNeuron.
                         return in.FixedArray(kMaxHiddenNeurons, "hiddenNeurons", [&](size_t i) {
                             return ReadNeuron(in, net.hiddenNeurons[i]);
                         });
                     });
}

// Does what ReadKnown does, but with kBodyFields as both the list of required keys and the place
// each value goes, so a new row there needs no change here.
bool ReadBody(JsonReader& in, Animal& a)
{
    std::vector<bool> found(kBodyFields.size(), false);
    const bool ok = in.Object([&](const std::string& key) {
        for (size_t i = 0; i < kBodyFields.size(); ++i)
            if (key == kBodyFields[i].name) {
                found[i] = true;
                return in.Integer(a.*kBodyFields[i].member, kBodyFields[i].name);
            }
        return in.Skip();
    });
    if (!ok)
        return false;
    for (size_t i = 0; i < kBodyFields.size(); ++i)
        if (!found[i])
            return in.Fail(std::string("the body lacks \"") + kBodyFields[i].name + "\"");
    return true;
}

bool ReadAnimal(JsonReader& in, GenomeAnimal& g)
{
    return ReadKnown(in, "an animal", {"id", "body", "net"}, [&](const std::string& key) {
        if (key == "id") {
            if (in.Null()) {
                g.id = -1;
                return true;
            }
            // A negative number is refused because null is the one spelling for no id.
            return in.Integer(g.id, "id") && (g.id >= 0 || in.Fail("the id is negative"));
        }
        if (key == "body")
            return ReadBody(in, g.stored.animal);
        if (!ReadNet(in, g.stored.net))
            return false;
        const std::string problem = StoredAnimalProblem(g.stored);
        return problem.empty() || in.Fail("it " + problem);
    });
}

} // namespace

std::string FormatGenomeJson(const GenomeFile& file)
{
    std::string out = "{\n  \"format\": ";
    AppendJsonString(out, kGenomeFormat);
    AppendField(out, ",\n  \"version\": ", kGenomeVersion);
    out += ",\n  \"source\": ";
    AppendJsonString(out, file.source);
    AppendField(out, ",\n  \"session\": ", file.session);
    AppendField(out, ",\n  \"round\": ", file.round);
    out += ",\n  \"animals\": [";
    for (size_t i = 0; i < file.animals.size(); ++i) {
        out += i == 0 ? "\n" : ",\n";
        AppendAnimal(out, file.animals[i]);
    }
    // An empty list closes on the same line as "[]"; otherwise the bracket goes on its own line
    // after the last animal.
    out += file.animals.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string ParseGenomeJson(std::string_view text, GenomeFile& file)
{
    file = GenomeFile{};
    JsonReader in(text);
    std::string format;
    int64_t version = 0;
    const bool ok = ReadKnown(
        in, "the file", {"format", "version", "source", "session", "round", "animals"},
        [&](const std::string& key) {
            if (key == "format")
                return in.String(format) &&
                       (format == kGenomeFormat || in.Fail("the format is not \"" +
                                                           std::string(kGenomeFormat) + "\""));
            if (key == "version")
                return in.Integer(version, "version") &&
                       (version == kGenomeVersion ||
                        in.Fail("version " + std::to_string(version) + " is not known here"));
            // A null source leaves the empty string set by the reset above.
            if (key == "source")
                return in.Null() || in.String(file.source);
            if (key == "session")
                return in.Integer(file.session, "session");
            if (key == "round")
                return in.Integer(file.round, "round");
            return in.Array([&](size_t i) {
                // Tested before the list grows, so it never holds more than kMaxAnimals entries,
                // however long the array in the text is.
                if (i >= static_cast<size_t>(kMaxAnimals))
                    return in.Fail("more animals than a world holds (" +
                                   std::to_string(kMaxAnimals) + ")");
                in.SetContext("animal " + std::to_string(i) + ": ");
                file.animals.emplace_back();
                const bool read = ReadAnimal(in, file.animals.back());
                // Cleared again so that a later fault, such as a missing "round", is not blamed on
                // the last animal.
                in.SetContext("");
                return read;
            });
        });
    // Fail's result is dropped on purpose: the test below looks at the recorded problem, not at
    // `ok`.
    if (ok && !in.AtEnd())
        in.Fail("text follows the file's object");
    // Animals read before the fault are thrown away too, so a caller never sees half a file.
    if (!in.Problem().empty()) {
        file = GenomeFile{};
        return in.Problem();
    }
    return {};
}

// The bytes are a four-byte slot count followed by that many entries of kAnimalEntryBytes each.
// One bad slot refuses the whole pond.
std::string DecodePondAnimals(const std::vector<uint8_t>& bytes, std::vector<StoredAnimal>& animals)
{
    animals.clear();
    if (bytes.size() < 4)
        return "the file is too short for a pond";
    ByteReader count{bytes.data()};
    const int32_t slots = count.I32();
    // The sign is tested first, since a negative count cast to size_t would become huge. Bytes
    // beyond the last slot are accepted; only too few are refused.
    if (slots < 0 || slots > kMaxPondSlots ||
        4 + static_cast<size_t>(slots) * kAnimalEntryBytes > bytes.size())
        return "the pond's slot count " + std::to_string(slots) + " does not fit its " +
               std::to_string(bytes.size()) + " bytes";
    animals.resize(static_cast<size_t>(slots));
    for (int32_t i = 0; i < slots; ++i) {
        // Each slot gets its own reader at a computed offset, slot 2 at 4 + 2 * kAnimalEntryBytes,
        // so its start does not depend on how much the previous decode consumed.
        ByteReader in{bytes.data() + 4 + static_cast<size_t>(i) * kAnimalEntryBytes};
        DecodeAnimalEntry(in, animals[static_cast<size_t>(i)]);
        const std::string problem = StoredAnimalProblem(animals[static_cast<size_t>(i)]);
        if (!problem.empty()) {
            animals.clear();
            return "pond slot " + std::to_string(i) + " " + problem;
        }
    }
    return {};
}
