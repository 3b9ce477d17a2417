#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Deepest nesting of arrays and objects a side file may have. Deeper text is refused before the
/// JSON library sees it, so neither its parser nor a later `dump()` can run out of stack.
constexpr int kMaxJsonDepth = 64;
/// Largest side file read (bytes); a bigger one is refused instead of being read into memory.
constexpr std::uintmax_t kMaxJsonFileBytes = 16u * 1024u * 1024u;

/// Parses `text` as one JSON document of at most `kMaxJsonDepth` levels. Nothing on bad text,
/// with `problem` (when given) set to a phrase that completes "<file> ...", such as
/// "is not valid JSON (syntax error at byte 12)". Never throws.
std::optional<nlohmann::json> ParseJsonLimited(std::string_view text, std::string* problem = nullptr);

/// What reading one side file found.
struct JsonFileRead {
    enum class State {
        Missing, ///< no such file: the reader uses its defaults, silently
        Ok, ///< `document` holds the file
        Broken, ///< not readable as JSON; `problem` says why ("is a folder, not a file", ...)
    };
    State state = State::Missing;
    nlohmann::json document;
    std::string problem;
};

/// Reads and parses `file` defensively: a folder in its place, an unreadable or oversized file,
/// bad text or too deep nesting each come back as `Broken`. Never throws. Any thread.
JsonFileRead ReadJsonFile(const std::filesystem::path& file);

/// Typed reads of an object's fields that never throw: a missing field keeps the caller's value,
/// a field of the wrong type keeps it too and records the first such problem with the field's
/// path ("pending[2].delay"), for the caller to report and act on.
class JsonFields {
public:
    /// `path` names the object in problems ("" for the document itself).
    JsonFields(const nlohmann::json& object, std::string path, std::string* problem);

    /// False when `object` is not a JSON object (the reads then find nothing). The reader does not
    /// record that itself: the caller says what the object had to be.
    bool IsObject() const { return m_object != nullptr; }

    bool Read(const char* key, std::string& out);
    bool Read(const char* key, bool& out);
    bool Read(const char* key, int& out); ///< a whole number within int's range
    bool Read(const char* key, double& out); ///< any number
    bool Read(const char* key, float& out); ///< a number within float's range
    /// The field's JSON value when present (any type), else null.
    const nlohmann::json* Find(const char* key) const;
    /// The field as an object reader; a missing field reads as an empty object, one that is not an
    /// object is a problem and reads as nothing.
    JsonFields Child(const char* key);

    /// Records a problem with `key` (the first one wins), e.g. a value out of its range.
    void Fail(std::string_view key, std::string_view expected);
    std::string FieldPath(std::string_view key) const;

private:
    template <class T, class Test> bool Take(const char* key, T& out, Test accepts, const char* expected);

    const nlohmann::json* m_object = nullptr;
    std::string m_path;
    std::string* m_problem;
};

/// The problem phrase for a field of the wrong type: "has field \"a.b\" of the wrong type (expected a number)".
std::string WrongTypeProblem(std::string_view fieldPath, std::string_view expected);

} // namespace platform
