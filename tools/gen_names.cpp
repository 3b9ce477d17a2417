// gen_names: writes the invented player names shown on the leaderboards.
//
//   gen_names [output-file] [count]      (defaults: assets/names.txt, 1500)
//
// Names are built from syllables with a fixed seed, so a rerun writes the same file. Every name
// is ASCII, 3 to 14 characters, unique regardless of case, and screened against a list of rude
// fragments and of well-known names.
//
// The lines are separated by a line feed with none after the last: the leaderboards split the
// text at line feeds, and a trailing one would give them an empty last name.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMinLength = 3;
constexpr std::size_t kMaxLength = 14;
constexpr std::size_t kDefaultCount = 1500;

// SplitMix64, for output that does not depend on the standard library's distributions.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed)
    {
    }

    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }
    bool Chance(int percent) { return Below(100) < static_cast<std::size_t>(percent); }

    template <typename T, std::size_t N> const T& Pick(const T (&items)[N]) { return items[Below(N)]; }

private:
    std::uint64_t m_state;
};

constexpr std::string_view kOnsets[]
    = {"b", "br", "bl", "d", "dr", "f", "fl", "fr", "g", "gr", "gl", "h", "j", "k", "kr", "kl", "l", "m", "n", "p",
        "pr", "pl", "r", "s", "sk", "sn", "st", "t", "tr", "v", "vr", "z", "zh", "ch", "qu", "w", "y"};
// Inside a name only single consonants start a syllable, which keeps names easy to say.
constexpr std::string_view kInnerOnsets[] = {"b", "d", "f", "g", "k", "l", "m", "n", "p", "r", "s", "t", "v", "z"};
constexpr std::string_view kVowels[] = {"a", "e", "i", "o", "u", "a", "e", "i", "o", "u", "ai", "ou", "ei", "ee", "oo"};
constexpr std::string_view kCodas[] = {"n", "r", "l", "m", "k", "x", "s", "mb", "nd", "rk"};
constexpr std::string_view kEndings[] = {"o", "i", "a", "y", "ex", "on", "ix", "ar", "el", "us", "ly", "ko", "vi", "ra",
    "zo", "lo", "ta", "mo", "ni", "ka", "ble", "bo", "do", "ri", "ek", "ul", "ino", "elo", "ovi", "ana", "oz", "ump",
    "iff", "ette", "ito", "ble", "bly", "ster", "ix", "ova", "ik"};
// Consonant runs of three that still read well ("Tumbly", "Kandro"); any other run of three is out.
constexpr std::string_view kAllowedTriples[]
    = {"mbl", "mbr", "ndr", "ntr", "nst", "rbl", "rkl", "rst", "mst", "lst", "nkl", "ndl", "xtr"};
constexpr std::string_view kWordSuffixes[]
    = {"Pro", "GG", "X", "Jr", "Max", "Zero", "Bot", "Ace", "Fox", "Top", "Kid", "Ninja", "Star", "Roll", "Flip"};
constexpr std::string_view kPrefixes[] = {"Mr", "Sir", "Lil", "Big", "Dr", "Captain", "Just", "Not", "Its"};

// Fragments no name may contain, whatever the case. Matching is deliberately broad: losing an
// innocent name costs nothing when there are thousands to draw from.
constexpr std::string_view kRudeFragments[] = {"ass", "fag", "fuk", "fuc", "phuk", "cum", "cok", "cock", "dik", "dick",
    "nig", "nazi", "hitl", "sex", "tit", "piss", "poop", "shit", "slut", "whor", "rape", "kkk", "gay", "jew", "isis",
    "porn", "anal", "anus", "vag", "peni", "bich", "bitch", "cunt", "kunt", "twat", "wank", "homo", "tard", "spic",
    "kike", "chink", "gook", "coon", "dyke", "suck", "kill", "pedo", "satan", "meth", "coke", "butt", "crap", "damn",
    "fart", "puke", "drug", "weed", "hell", "nude", "boob", "hoe", "pimp", "scum", "turd", "dum", "stupid", "idiot",
    "moron", "ugly", "fat", "wtf", "lol", "666", "69", "420", "88", "sht", "xxx", "cuck", "simp", "jiz", "jizz",
    "spunk", "poo", "pee", "nob", "knob", "slag", "tosser", "bum", "god", "allah", "jesus", "christ", "lord", "devil",
    "demon", "kys", "die", "dead", "gun", "bomb", "terror", "war"};

// Famous people and characters, and very common first names: an invented ranking should not
// show anyone real. A name whose core equals one of these, or contains one of five letters or
// more, is dropped.
constexpr std::string_view kKnownNames[] = {"mario", "luigi", "zelda", "sonic", "kirby", "pikachu", "elon", "obama",
    "trump", "putin", "biden", "messi", "ronaldo", "pele", "neymar", "kobe", "lebron", "jordan", "madonna", "rihanna",
    "beyonce", "shakira", "adele", "drake", "elvis", "oprah", "einstein", "newton", "tesla", "edison", "gandhi",
    "stalin", "lenin", "mao", "zeus", "thor", "loki", "odin", "naruto", "goku", "vegeta", "link", "yoda", "vader",
    "batman", "superman", "shrek", "mickey", "minnie", "donald", "simba", "nemo", "elsa", "anna", "bart", "homer",
    "marge", "lisa", "leo", "nero", "cesar", "caesar", "plato", "bono", "sting", "cher", "prince", "moses", "buddha",
    "lara", "kratos", "samus", "ryu", "ken", "bowser", "peach", "yoshi", "wario", "toad", "doom", "kaka", "xavi",
    "zidane", "kane", "rooney", "salah", "bolt", "federer", "nadal", "serena", "maria", "tina", "nina", "lola", "mia",
    "max", "sam", "tom", "ben", "dan", "ian", "eva", "ivan", "igor", "boris", "karl", "kim", "liam", "noah", "emma",
    "olga", "vera", "rosa", "dora", "kara", "sara", "tara", "mona", "nora", "cora", "luna", "milo", "otto", "hugo",
    "enzo", "dino", "gina", "lena", "rita", "zara", "nico", "remy", "alex", "tony", "toni", "rafa", "paco", "pablo",
    "luca", "marco", "mateo", "romeo", "julia", "jon", "john", "bob", "bill", "joe", "jim", "ted", "ned", "rick",
    "rocky", "rambo", "tarzan", "zorro", "dracula", "frodo", "gollum", "harry", "potter", "sherlock", "gaga", "kanye",
    "bieber", "selena", "taylor", "kylie", "kendall", "ariana", "dua", "bruno", "mars", "ninja", "tyler", "felix",
    "mrbeast", "sheeran", "jagger", "lennon", "ringo", "yeti", "bigfoot", "pluto", "venus", "jupiter", "apollo",
    "atlas", "hermes", "kali", "shiva", "rama", "krishna", "ali", "tyson", "rocco", "bruce", "chuck", "arnold", "sly",
    "keanu", "neo", "morpheus", "trinity", "groot", "thanos", "hulk", "stark", "rogers", "wayne", "kent", "joker",
    "bane", "gotham"};

bool Contains(std::string_view text, std::string_view fragment)
{
    return text.find(fragment) != std::string_view::npos;
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

std::string Capitalised(std::string text)
{
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

bool IsVowel(char c)
{
    return std::string_view("aeiouy").find(static_cast<char>(std::tolower(static_cast<unsigned char>(c))))
        != std::string_view::npos;
}

// A syllable, an optional closing consonant, maybe a second light syllable, and usually an
// ending: "brak" + "ovi", "mi" + "r" + "elo", "tum" + "bly".
std::string Core(Random& random)
{
    std::string core(random.Pick(kOnsets));
    core += random.Pick(kVowels);
    if (random.Chance(45)) {
        core += random.Pick(kCodas);
    }
    if (random.Chance(40)) {
        core += random.Pick(kInnerOnsets);
        core += random.Pick(kVowels);
    }
    if (random.Chance(85)) {
        core += random.Pick(kEndings);
    }
    return core;
}

// Rejects letter runs that are hard to read: three vowels, two vowel pairs, or three consonants
// outside the short list of clusters that flow.
bool Pronounceable(std::string_view core)
{
    std::size_t vowels = 0;
    std::size_t consonants = 0;
    std::size_t vowelPairs = 0;
    for (std::size_t i = 0; i < core.size(); ++i) {
        if (IsVowel(core[i])) {
            consonants = 0;
            if (++vowels >= 3) {
                return false;
            }
            // One "ai", "ee" or "ou" gives a name colour; two make it hard to say.
            if (vowels == 2 && ++vowelPairs > 1) {
                return false;
            }
            continue;
        }
        vowels = 0;
        if (++consonants >= 4) {
            return false;
        }
        if (consonants == 3) {
            const std::string_view triple = core.substr(i - 2, 3);
            if (std::find(std::begin(kAllowedTriples), std::end(kAllowedTriples), triple)
                == std::end(kAllowedTriples)) {
                return false;
            }
        }
    }
    // Doubled vowels such as "ii" or "uu" look like typing mistakes.
    for (std::string_view doubled : {"aa", "ii", "uu", "yy"}) {
        if (Contains(core, doubled)) {
            return false;
        }
    }
    return true;
}

bool Acceptable(const std::string& core, const std::string& name)
{
    if (name.size() < kMinLength || name.size() > kMaxLength || core.size() > 10 || !Pronounceable(core)) {
        return false;
    }
    // Three identical letters in a row read as a typo, not a name.
    for (std::size_t i = 2; i < name.size(); ++i) {
        if (name[i] == name[i - 1] && name[i] == name[i - 2]) {
            return false;
        }
    }
    const std::string lowerName = Lower(name);
    for (std::string_view fragment : kRudeFragments) {
        if (Contains(lowerName, fragment)) {
            return false;
        }
    }
    const std::string lowerCore = Lower(core);
    for (std::string_view known : kKnownNames) {
        if (lowerCore == known || (known.size() >= 5 && Contains(lowerName, known))) {
            return false;
        }
    }
    return true;
}

std::string TwoDigits(Random& random)
{
    return std::to_string(10 + random.Below(90));
}

// Dresses a core up the way players name themselves: digits, a tag, a prefix, odd casing.
std::string Decorate(const std::string& core, Random& random)
{
    std::string name = Capitalised(core);
    const std::size_t style = random.Below(100);
    if (style < 52) {
        return name;
    }
    if (style < 64) {
        return name + "_" + TwoDigits(random);
    }
    if (style < 72) {
        return name + TwoDigits(random);
    }
    if (style < 78) {
        return name + std::string(random.Pick(kWordSuffixes));
    }
    if (style < 83) {
        return name + "_" + std::string(random.Pick(kWordSuffixes));
    }
    if (style < 88) {
        return std::string(random.Pick(kPrefixes)) + name;
    }
    if (style < 92) {
        return Lower(core) + (random.Chance(50) ? "" : TwoDigits(random));
    }
    if (style < 95) {
        return "xX" + name + "Xx";
    }
    if (style < 98) {
        return name + "_" + std::to_string(100 + random.Below(900));
    }
    return "The" + name;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    if (argc > 3 || first == "-h" || first == "--help") {
        std::printf("usage: gen_names [output-file] [count]   (defaults: assets/names.txt, %zu)\n", kDefaultCount);
        return argc > 3 ? 2 : 0;
    }
    const std::filesystem::path file = first.empty() ? "assets/names.txt" : std::filesystem::path(first);
    std::size_t count = kDefaultCount;
    if (argc > 2) {
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || parsed == 0 || parsed > 100000) {
            std::fprintf(stderr, "gen_names: count must be a number from 1 to 100000, got \"%s\"\n", argv[2]);
            return 2;
        }
        count = parsed;
    }

    Random random(0x7D1CE5EEDULL);
    std::set<std::string> seen; // lower case, so "Brako" and "brako" count as one name
    std::vector<std::string> names;
    names.reserve(count);
    // The syllable space holds far more names than asked for; the cap only guards a mistake in
    // the tables from looping forever.
    for (std::size_t attempt = 0; names.size() < count && attempt < count * 1000; ++attempt) {
        const std::string core = Core(random);
        const std::string name = Decorate(core, random);
        if (!Acceptable(core, name) || !seen.insert(Lower(name)).second) {
            continue;
        }
        names.push_back(name);
    }
    if (names.size() < count) {
        std::fprintf(stderr, "gen_names: only %zu of %zu names could be made\n", names.size(), count);
        return 1;
    }

    if (file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t i = 0; i < names.size(); ++i) {
        out << names[i];
        if (i + 1 < names.size()) {
            out << '\n';
        }
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "gen_names: cannot write %s\n", file.string().c_str());
        return 1;
    }
    std::printf("gen_names: wrote %zu names to %s\n", names.size(), file.string().c_str());
    return 0;
}
