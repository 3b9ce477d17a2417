/*
 * Reads JSON side files without letting bad input throw or exhaust the stack. `ReadJsonFile`
 * checks what the path is and how large it is before loading the text, and `ParseJsonLimited`
 * scans the nesting before the library parses it. The resulting document is then read through
 * `JsonFields`, whose children share one problem string, so the first bad field anywhere in the
 * tree is the one reported. Callers pass that string in empty and keep both it and the document
 * alive while readers exist.
 */
#include "platform/JsonFile.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace platform {
namespace {

/// Offset of the first bracket that opens level `kMaxJsonDepth` + 1, outside strings; nothing when
/// the text stays within the limit. Brackets inside strings (and escaped quotes) do not count.
std::optional<std::size_t> TooDeepAt(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            // Nothing inside a string reaches the bracket counting below.
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level is accepted and the 65th bracket is reported.
            if (++depth > kMaxJsonDepth) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closing brackets must not push the depth below zero, or text starting with
            // "]]]" could nest three levels deeper than allowed. The parser rejects the mismatch
            // itself later.
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<nlohmann::json> ParseJsonLimited(std::string_view text, std::string* problem)
{
    if (const auto at = TooDeepAt(text)) {
        if (problem != nullptr) {
            *problem = "nests deeper than " + std::to_string(kMaxJsonDepth) + " levels (at byte " + std::to_string(*at)
                + ")";
        }
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        if (problem != nullptr) {
            // The library quotes the bytes it last read; they may be anything, and the log is text.
            std::string what = error.what();
            for (char& c : what) {
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
                    c = '?';
                }
            }
            *problem = "is not valid JSON (" + what + ")";
        }
    }
    return std::nullopt;
}

JsonFileRead ReadJsonFile(const std::filesystem::path& file)
{
    JsonFileRead read;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    // Tested before `error`, since the library may set an error for an absent path as well, and
    // absence has to stay `Missing` rather than `Broken`.
    if (status.type() == std::filesystem::file_type::not_found) {
        return read;
    }
    // Set up front so that each early return below reports a failure; only a completed parse
    // changes it to `Ok`.
    read.state = JsonFileRead::State::Broken;
    if (error) {
        read.problem = "cannot be examined (" + error.message() + ")";
        return read;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        read.problem = "is a folder, not a file";
        return read;
    }
    // A pipe or a device in its place would block the read or never end it.
    if (status.type() != std::filesystem::file_type::regular) {
        read.problem = "is not a regular file";
        return read;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (!error && size > kMaxJsonFileBytes) {
        read.problem = "is larger than " + std::to_string(kMaxJsonFileBytes / (1024 * 1024)) + " MB";
        return read;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        read.problem = "cannot be opened";
        return read;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::optional<nlohmann::json> document = ParseJsonLimited(text, &read.problem);
    if (!document) {
        return read;
    }
    read.state = JsonFileRead::State::Ok;
    read.document = std::move(*document);
    read.problem.clear();
    return read;
}

std::string WrongTypeProblem(std::string_view fieldPath, std::string_view expected)
{
    return "has field \"" + std::string(fieldPath) + "\" of the wrong type (expected " + std::string(expected) + ")";
}

// Keeps a pointer to `object`, not a copy. Anything but an object is stored as null, which makes
// each later lookup find nothing.
JsonFields::JsonFields(const nlohmann::json& object, std::string path, std::string* problem)
    : m_object(object.is_object() ? &object : nullptr)
    , m_path(std::move(path))
    , m_problem(problem)
{
}

std::string JsonFields::FieldPath(std::string_view key) const
{
    // Path "pending[2]" with key "delay" gives "pending[2].delay"; at the document's root the key
    // stands alone.
    return m_path.empty() ? std::string(key) : m_path + "." + std::string(key);
}

void JsonFields::Fail(std::string_view key, std::string_view expected)
{
    // A string that already holds text is left alone, which is how the first problem wins.
    if (m_problem != nullptr && m_problem->empty()) {
        *m_problem = WrongTypeProblem(FieldPath(key), expected);
    }
}

const nlohmann::json* JsonFields::Find(const char* key) const
{
    if (m_object == nullptr) {
        return nullptr;
    }
    const auto found = m_object->find(key);
    return found == m_object->end() ? nullptr : &*found;
}

// Shared core of the `Read` overloads. The test runs before the conversion, so `get` is not asked
// for a type the value cannot give, and `out` is written only on success. A false result alone
// does not tell a missing field from a bad one; the problem string does.
template <class T, class Test> bool JsonFields::Take(const char* key, T& out, Test accepts, const char* expected)
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return false;
    }
    if (!accepts(*value)) {
        Fail(key, expected);
        return false;
    }
    out = value->get<T>();
    return true;
}

bool JsonFields::Read(const char* key, std::string& out)
{
    return Take(
        key, out, [](const nlohmann::json& value) { return value.is_string(); }, "a string");
}

bool JsonFields::Read(const char* key, bool& out)
{
    return Take(
        key, out, [](const nlohmann::json& value) { return value.is_boolean(); }, "true or false");
}

bool JsonFields::Read(const char* key, int& out)
{
    const auto fits = [](const nlohmann::json& value) {
        // Unsigned values come first because the library also counts them as integers. Converted
        // to a signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range
        // test. Here 2147483647 is accepted and 2147483648 refused, while 3.0 is a floating-point
        // value and fails both branches.
        if (value.is_number_unsigned()) {
            return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        }
        if (value.is_number_integer()) {
            const std::int64_t number = value.get<std::int64_t>();
            return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        }
        return false;
    };
    return Take(key, out, fits, "a whole number");
}

bool JsonFields::Read(const char* key, double& out)
{
    return Take(
        key, out, [](const nlohmann::json& value) { return value.is_number(); }, "a number");
}

bool JsonFields::Read(const char* key, float& out)
{
    // A double beyond float's range has no float value (the conversion is undefined).
    const auto fits = [](const nlohmann::json& value) {
        // For example 1e39 is refused, as float ends near 3.4e38.
        return value.is_number() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
    };
    return Take(key, out, fits, "a number");
}

JsonFields JsonFields::Child(const char* key)
{
    // Static because the returned reader keeps a pointer to them; locals would be gone once this
    // method returns. The two differ in `IsObject`: a missing field yields true through the empty
    // object, a field of the wrong type yields false through the null value.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    static const nlohmann::json kNothing;
    const nlohmann::json* value = Find(key);
    if (value == nullptr) {
        return JsonFields(kEmpty, FieldPath(key), m_problem);
    }
    if (!value->is_object()) {
        Fail(key, "an object");
        return JsonFields(kNothing, FieldPath(key), m_problem);
    }
    return JsonFields(*value, FieldPath(key), m_problem);
}

} // namespace platform
