// The fit tours' watch: the text size it is asked for, and one error line per element that runs
// past its box, naming the language, the text and the object.
#include "game/presentation/TextFitWatch.h"

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace hh::test {
namespace {

// The factor comes from an environment variable, as a plain number or a percentage: "150%" is 150
// / 100 = 1.5. Text that is no number, and a negative one, fall back to 1 and log a line. A number
// that is too large is held at 3 without a line, as "9" shows. With the variable unset there is no
// value at all.
TEST(TextFitWatchSize, ReadsFactorsAndPercentagesAndSaysWhatItCannotRead) {
    struct Case {
        const char* value;
        float scale;
        bool logged;
    };
    for (const Case c : {Case{"1", 1, false}, Case{"1.25", 1.25f, false}, Case{"150%", 1.5f, false},
                         Case{"big", 1, true}, Case{"-2", 1, true}, Case{"9", 3, false}}) {
        setenv("HOPHEIST_TEXT_FIT", c.value, 1);
        Log::BeginCapture();
        const std::optional<float> k = TextFitWatch::RequestedScale();
        const std::vector<Log::Line> lines = Log::EndCapture();
        ASSERT_TRUE(k) << c.value;
        EXPECT_FLOAT_EQ(*k, c.scale) << c.value;
        EXPECT_EQ(!lines.empty(), c.logged) << c.value;
    }
    // Unsetting it also keeps the last case's value from reaching later tests in the same process.
    unsetenv("HOPHEIST_TEXT_FIT");
    EXPECT_FALSE(TextFitWatch::RequestedScale());
}

class TextFitWatchTest : public UiTest {};

TEST_F(TextFitWatchTest, LogsEachElementThatRunsPastItsBoxOnce) {
    RectTransform* fits = MakeRect("Fits", Root(), {0, 100}, {400, 40});
    fits->GetGameObject()->AddComponent<Text>()->text = "Play";
    RectTransform* wide = MakeRect("Wide", Root(), {0, 0}, {60, 40});
    Text* t = wide->GetGameObject()->AddComponent<Text>();
    t->text = "Einstellungen";
    // With overflow allowed the word stays on one line and runs past the 60-pixel box instead of
    // wrapping inside it.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    GameObject::Create("Watch")->AddComponent<TextFitWatch>();
    Log::BeginCapture();
    Frames(3);
    // A new text on an element already reported must not bring a second line: five frames and two
    // texts that are too wide still give one.
    t->text = "Einstellungen!";
    Frames(2);
    const std::vector<Log::Line> lines = Log::EndCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("Text does not fit in en: \"Einstellungen\" in Canvas/Wide: "), std::string::npos)
        << lines[0].text;
    EXPECT_NE(lines[0].text.find("px too wide (box 60x40, font 14"), std::string::npos) << lines[0].text;
}

}  // namespace
}  // namespace hh::test
