// The quick path-data reader against the general one: on every kind of data it
// takes, the same outlines point for point; everything else it leaves alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "svg/simple_path_data.h"
#include "svg/svg_error.h"
#include "svg/svg_geometry.h"

namespace vx::test {
namespace {

std::string Describe(const std::vector<CubicOutline> &outlines) {
    std::string text;
    for (const CubicOutline &outline : outlines) {
        text += outline.closed ? "closed:" : "open:";
        for (const Geom::Point &p : outline.points) {
            char point[64];
            std::snprintf(point, sizeof point, " %.17g,%.17g", p[Geom::X], p[Geom::Y]);
            text += point;
        }
        text += "\n";
    }
    return text;
}

// Path data of the simple kind in the spellings files use: either case, commas or not, signs
// that start the next number, implicit repeats, exponents, several subpaths, and subpaths that
// come back to their start exactly, nearly (by relative steps) or not at all.
class SimplePathMaker {
public:
    explicit SimplePathMaker(unsigned seed) : random_(seed) {}

    std::string Make() {
        std::string d;
        const int subpaths = Pick(1, 3);
        for (int s = 0; s < subpaths; ++s) {
            d += Pick(0, 1) ? "M" : "m";
            d += Space();
            Pair(&d);
            if (Pick(0, 3) == 0) {  // implicit linetos after the moveto
                d += Separator();
                Pair(&d);
            }
            const int segments = Pick(0, 5);
            for (int i = 0; i < segments; ++i) {
                static const char *const kCommands[] = {"L", "l", "H", "h", "V", "v", "C", "c"};
                const std::string command = kCommands[Pick(0, 7)];
                d += Space() + command + Space();
                const int repeats = Pick(1, 2);
                for (int r = 0; r < repeats; ++r) {
                    if (r) d += Separator();
                    if (command == "H" || command == "h" || command == "V" || command == "v") {
                        d += Number();
                    } else if (command == "C" || command == "c") {
                        Pair(&d);
                        d += Separator();
                        Pair(&d);
                        d += Separator();
                        Pair(&d);
                    } else {
                        Pair(&d);
                    }
                }
            }
            switch (Pick(0, 4)) {
                case 0: break;  // left open
                case 1: d += Space() + "Z"; break;
                case 2: d += Space() + "z"; break;
                case 3: d += " L 0 0 Z"; break;               // back to an absolute start, then closed
                case 4: d += " l 0.0000001 -0.0000002 z"; break;  // a hair from where it is
            }
            d += Space();
        }
        return d;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string Space() { return Pick(0, 2) ? " " : Pick(0, 1) ? "" : "\n\t "; }
    std::string Separator() { return Pick(0, 2) == 0 ? "," : Pick(0, 1) ? " " : " , "; }
    std::string Number() {
        static const char *const kNumbers[] = {"0", "1", "-1", "2.5", "-.5", ".25", "+3", "10", "1e2", "-2.5E-1",
                                               "0.1", "0.2", "0.30000000000000004", "123456.789", "7", "-0",
                                               "1.0000001", "33", "9.5e+1"};
        return kNumbers[Pick(0, sizeof kNumbers / sizeof *kNumbers - 1)];
    }
    void Pair(std::string *d) {
        const std::string x = Number(), y = Number();
        // A sign may stand for the separator.
        *d += x + ((y[0] == '-' && Pick(0, 1)) ? "" : Separator()) + y;
    }
    std::mt19937 random_;
};

TEST(SimplePathData, ReadsWhatTheGeneralReaderReadsPointForPoint) {
    SimplePathMaker maker(20261224);
    for (int i = 0; i < 4000; ++i) {
        const std::string d = maker.Make();
        const std::optional<std::vector<CubicOutline>> quick = SimplePathDataOutlines(d);
        ASSERT_TRUE(quick.has_value()) << "declined simple data: " << d;
        EXPECT_EQ(Describe(*quick), Describe(GeneralPathDataOutlines(d))) << d;
    }
}

TEST(SimplePathData, ClosingFollowsTheGeneralReader) {
    const char *const cases[] = {
        "M 0 0 L 10 0 L 10 10 L 0 0 Z",         // a last line to the start is the closing segment
        "M 0 0 L 10 0 L 10 10 C 5 5 5 5 0 0 Z",  // a last curve to the start stays
        "M 0 0 L 10 0 C 10 10 0 0 0 0 Z",        // a curve with its handle on the start stays
        "m 0 0 l 10 0 l 0 10 l -10 -9.9999999 z",   // a hair from the start: a segment of its own
        "M 0 0 L 10 0 L 10 10 L 0.0000001 0 Z",
        "m 5 5 c 1 1 2 2 -0.0000001 0 z",           // a curve a hair from the start
        "M 0 0 L 10 0 L 10 10 L 0 0 L 0 0 Z",       // a line of no length to the start
        "M 0 0 Z", "M 1 1 Z m 2 2 l 1 0 z", "M 1 1 M 2 2 L 3 3", "M 1 1 L 2 2 M 5 5",
    };
    for (const char *d : cases) {
        const std::optional<std::vector<CubicOutline>> quick = SimplePathDataOutlines(d);
        ASSERT_TRUE(quick.has_value()) << d;
        EXPECT_EQ(Describe(*quick), Describe(GeneralPathDataOutlines(d))) << d;
    }
}

TEST(SimplePathData, LeavesEverythingElseToTheGeneralReader) {
    const char *const declined[] = {
        "M 0 0 A 5 5 0 0 1 10 0", "M 0 0 Q 5 5 10 0", "M 0 0 S 5 5 10 0", "M 0 0 T 10 0",
        "M 0 0 L 1.5.5 2",  // where a number ends must be guessed
        "M 0 0 L 2e 3", "M 0 0 L 1e400 0", "L 1 1", "M 0 0 Z L 1 1", "M 0 0 Z Z", "M 0 0 L 1", "M 0 0 L 1 1 x",
        "M 0 0 L 1,,1", "65 84z",
    };
    for (const char *d : declined) {
        EXPECT_FALSE(SimplePathDataOutlines(d).has_value()) << d;
        // And the answer is the general reader's, outlines or error alike.
        std::string general, chosen;
        try {
            general = Describe(GeneralPathDataOutlines(d));
        } catch (const SvgValueError &e) {
            general = std::string("error: ") + e.what();
        }
        try {
            chosen = Describe(PathDataOutlines(d));
        } catch (const SvgValueError &e) {
            chosen = std::string("error: ") + e.what();
        }
        EXPECT_EQ(chosen, general) << d;
    }
}

}  // namespace
}  // namespace vx::test
