#pragma once

#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace engine {

/// A plain text file under assets/, loaded whole (`Load<TextAsset>("names")` reads
/// assets/names.txt). Its bytes are kept exactly as on disk; callers split lines themselves.
class TextAsset : public Asset {
public:
    explicit TextAsset(std::string text)
        : m_text(std::move(text))
    {
    }

    /// A text made in code (tests); `name` is its asset name.
    static std::unique_ptr<TextAsset> Create(std::string name, std::string text);

    const std::string& Contents() const { return m_text; }

    /// Registers the ".txt" loader with the asset database.
    static void RegisterLoader();

private:
    std::string m_text;
};

} // namespace engine
