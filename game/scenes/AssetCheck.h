#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

/// Checks every asset under a folder the way the game would load it, so a broken level is found
/// before anyone plays it. Each problem is one line naming the file, the object path and the
/// field: unreadable JSON, an unknown component or field, a value of the wrong type, a reference
/// or template that does not resolve, a skin without its follow child, a skin or layout without
/// exactly one "BodyPlayer" part, a hazard with a non-positive force or radius, a hazard or
/// launcher without its effect or projectile template, a collider with a non-positive size, a
/// blast, saw or push box in a level that rests on nothing (its collider more than a unit from
/// every "Ground" collider), a
/// table (levels, forces, prices) without entries, a names list without a name or with a blank line.
/// The layouts are the level table's entries and every levels/mapN, in the table or not.
///
/// Every component and data type must be registered first (the app's start-up does it). The
/// check points the asset database at `dir` and empties its cache before and after, so run it
/// before the game has loaded anything.
class AssetCheck {
public:
    explicit AssetCheck(std::filesystem::path dir);

    /// Checks every file; returns the problems, one line each, in file order.
    std::vector<std::string> Run();

    /// Number of files looked at by the last `Run`.
    int FilesChecked() const { return m_filesChecked; }

private:
    std::filesystem::path m_dir;
    int m_filesChecked = 0;
};

/// Runs the check on `dir` and writes one line per problem to `out` (or a one-line summary when
/// there is none). Returns the process exit code: 0 when every asset is sound, 1 otherwise.
int CheckAssets(const std::filesystem::path& dir, std::ostream& out);
