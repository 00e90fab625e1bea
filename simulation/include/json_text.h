#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The JSON of the run record and the genome files, read and written by one
// module. JsonReader is a cursor over the text that reads the values a
// schema expects, one call per value; the first fault is kept with where it
// was found, so a reader says why a file is refused. Blanks are JSON's four
// (space, tab, line feed, carriage return); strings hold no raw control
// characters; a key given twice in an object is refused; nesting deeper than
// kMaxDepth is refused rather than followed down the stack.

// `text` as a JSON string, quoted, with '"', '\' and the control characters
// escaped, appended to `out`.
void AppendJsonString(std::string& out, std::string_view text);

class JsonReader {
public:
    static constexpr int kMaxDepth = 32;

    explicit JsonReader(std::string_view text) : text_(text) {}

    // "" while nothing failed, else the first fault: the context, why, and
    // the byte it was found at.
    const std::string& Problem() const { return problem_; }
    // Keeps `why` as the fault unless one is kept already; always false.
    bool Fail(const std::string& why);
    // Put before every fault found from here on ("animal 3: ").
    void SetContext(std::string context) { context_ = std::move(context); }
    // True when only blanks are left.
    bool AtEnd();
    // True when the next value is a string (so a reader may take one of two
    // kinds of value).
    bool AtString();

    // An object: `member(key)` reads each value.
    template <typename Member>
    bool Object(Member member);
    // An array: `element(index)` reads each value.
    template <typename Element>
    bool Array(Element element);
    // An array of exactly `count` values, `what` naming it in a fault.
    template <typename Element>
    bool FixedArray(size_t count, const char* what, Element element);

    // A whole number that fits `Int`.
    template <typename Int>
    bool Integer(Int& value, const char* what);
    // A number a float holds, or a float's bits as the string "0x%08x" (for
    // the values JSON has no number for).
    bool Float(float& value, const char* what);
    bool String(std::string& out);
    // Takes "null" when it comes next; false (and no fault) otherwise.
    bool Null();
    // A number, true, false or null, as written.
    bool Scalar(std::string& out);
    // Any value, read and dropped.
    bool Skip();

private:
    // The values between `open` and `close`, split by commas: `each()` reads
    // one.
    template <typename Each>
    bool Sequence(char open, char close, Each each);
    void Blank();
    bool Take(char c);
    bool Expect(char c);
    bool Enter(char c);
    bool Word(std::string_view word);
    std::string_view Number();
    // A whole number, and its text as written.
    bool WholeNumber(int64_t& value, std::string_view& token, const char* what);

    std::string_view text_;
    size_t at_ = 0;
    int depth_ = 0;
    std::string problem_;
    std::string context_;
};

template <typename Each>
bool JsonReader::Sequence(char open, char close, Each each)
{
    if (!Enter(open))
        return false;
    if (!Take(close)) {
        do {
            if (!each())
                return false;
        } while (Take(','));
        if (!Expect(close))
            return false;
    }
    --depth_;
    return true;
}

template <typename Member>
bool JsonReader::Object(Member member)
{
    std::vector<std::string> seen;
    return Sequence('{', '}', [&] {
        std::string key;
        if (!String(key) || !Expect(':'))
            return false;
        for (const std::string& other : seen)
            if (other == key)
                return Fail("the key \"" + key + "\" is given twice");
        seen.push_back(key);
        return member(key);
    });
}

template <typename Element>
bool JsonReader::Array(Element element)
{
    size_t index = 0;
    return Sequence('[', ']', [&] { return element(index++); });
}

template <typename Element>
bool JsonReader::FixedArray(size_t count, const char* what, Element element)
{
    size_t read = 0;
    const bool ok = Array([&](size_t i) {
        if (i >= count)
            return Fail(std::string(what) + " holds more than " + std::to_string(count) + " values");
        ++read;
        return element(i);
    });
    if (ok && read != count)
        return Fail(std::string(what) + " holds " + std::to_string(read) + " values, not " + std::to_string(count));
    return ok;
}

template <typename Int>
bool JsonReader::Integer(Int& value, const char* what)
{
    int64_t v = 0;
    std::string_view token;
    if (!WholeNumber(v, token, what))
        return false;
    if (v < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
        v > static_cast<int64_t>(std::numeric_limits<Int>::max()))
        return Fail(std::string(what) + " " + std::string(token) + " is out of range");
    value = static_cast<Int>(v);
    return true;
}
