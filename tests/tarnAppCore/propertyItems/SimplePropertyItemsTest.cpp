#include <gtest/gtest.h>

#include <QColor>
#include <QSignalSpy>

#include "reflection/TarnConstValue.h"
#include "tarnAppCore/propertyItems/ActionPropertyItem.h"
#include "tarnAppCore/propertyItems/BoolPropertyItem.h"
#include "tarnAppCore/propertyItems/ColorPropertyItem.h"
#include "tarnAppCore/propertyItems/EditableTextPropertyItem.h"
#include "tarnAppCore/propertyItems/FontPropertyItem.h"
#include "tarnAppCore/propertyItems/LabelPropertyItem.h"
#include "tarnAppCore/propertyItems/PropertyValueFormatter.h"
#include "tarnAppCore/propertyItems/TextPropertyItem.h"
#include "tarnAppCore/propertyItems/VerticalSpacerPropertyItem.h"

namespace tarn::app {
namespace {

using Type = PropertyItemType;

// Each kind reports its type and starts with its value.
TEST(SimplePropertyItems, KindsStartWithTheirTypeAndValue)
{
    ActionPropertyItem action(nullptr);
    BoolPropertyItem toggle(nullptr);
    ColorPropertyItem colour(nullptr);
    LabelPropertyItem label(nullptr);
    TextPropertyItem text(nullptr);
    EditableTextPropertyItem edit(nullptr);
    FontPropertyItem font(nullptr);
    const struct {
        PropertyItem* item;
        Type type;
        QVariant value;
    } cases[] = {
        {&action, Type::Action, QVariant()},
        {&toggle, Type::Bool, QVariant(false)},
        {&colour, Type::Color, QVariant::fromValue(QColor::fromRgbF(0, 0, 0, 0))},
        {&label, Type::Label, QVariant(QString())},
        {&text, Type::Text, QVariant(QString())},
        {&edit, Type::EditableText, QVariant(QString())},
        {&font, Type::Font, QVariant(QString())},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(static_cast<int>(sample.type));
        EXPECT_EQ(sample.item->type(), sample.type);
        EXPECT_EQ(sample.item->value(), sample.value);
        EXPECT_FALSE(sample.item->resetAllowed());
    }
    EXPECT_FALSE(edit.multiLine());
    EXPECT_TRUE(edit.useWordWrap());
    EXPECT_FALSE(edit.isPassword());
    EXPECT_FALSE(edit.validated());
    EXPECT_EQ(font.fontSize(), 24);
}

// An action keeps no value and announces every press, the same variant again included.
TEST(SimplePropertyItems, AnActionAnnouncesEveryPress)
{
    ActionPropertyItem action(nullptr);
    QSignalSpy presses(&action, &PropertyItem::valueChanged);
    action.setValue(true);
    action.setValue(true);
    EXPECT_EQ(presses.count(), 2);
    EXPECT_EQ(presses.back().at(0), QVariant(true));
    EXPECT_FALSE(action.value().isValid());
    EXPECT_FALSE(action.defaultValue().isValid());
}

// A web link shows as an anchor whose target and text are the link; anything else as it is
// written: markup of imported texts (a local link, an image that would be fetched, bold names) is
// escaped, line breaks stay breaks.
TEST(SimplePropertyItems, ATextShowsWebLinksAsAnchors)
{
    const struct {
        QString value;
        QString shown;
    } cases[] = {
        {"https://example.org/help", "<a href=\"https://example.org/help\">https://example.org/help</a>"},
        {"http://kestrel.test.com", "<a href=\"http://kestrel.test.com\">http://kestrel.test.com</a>"},
        {"0.4 mm nozzle", "0.4 mm nozzle"},
        {"ftp://example.org", "ftp://example.org"},
        {"https://example.org/?a=1&b=2",
         "<a href=\"https://example.org/?a=1&amp;b=2\">https://example.org/?a=1&amp;b=2</a>"},
        {"<a href=\"file:///etc/passwd\">manual</a>", "&lt;a href=&quot;file:///etc/passwd&quot;&gt;manual&lt;/a&gt;"},
        {"<img src=\"https://tracker.example/p.png\">", "&lt;img src=&quot;https://tracker.example/p.png&quot;&gt;"},
        {"PLA <b>Pro</b> & more", "PLA &lt;b&gt;Pro&lt;/b&gt; &amp; more"},
        {"first line\nsecond line", "first line<br>second line"},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.value.toStdString());
        TextPropertyItem text(nullptr);
        text.setValue(sample.value);
        EXPECT_EQ(text.displayValue().toString(), sample.shown);
    }
}

// The formatted text of a bound parameter: unchanged text announces nothing; a changed one is
// announced once, stored in the source only (the target keeps its value) and allows a reset.
class FakeFormatter : public PropertyValueFormatter {
public:
    std::string valueToFormattedString(PropertyItem&) override { return text; }
    std::string text;
};

TEST(SimplePropertyItems, TheFormattedTextFollowsTheDictionary)
{
    FakeFormatter formatter;
    PropertyValueFormatter::install(&formatter);
    TextPropertyItem text(nullptr);
    text.valueBinding().setTarget(TarnConstValue<std::string>("target"));
    QSignalSpy changes(&text, &PropertyItem::valueChanged);
    text.updateSourceFormatted();
    EXPECT_EQ(changes.count(), 0) << "the empty text is already shown";

    formatter.text = "0.40 x 0.40";
    text.updateSourceFormatted();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.front().at(0), QVariant(QStringLiteral("0.40 x 0.40")));
    EXPECT_EQ(text.value(), QVariant(QStringLiteral("0.40 x 0.40")));
    EXPECT_EQ(text.valueBinding().targetValue().as<std::string>(), "target");
    EXPECT_TRUE(text.resetAllowed());
    text.updateSourceFormatted();
    EXPECT_EQ(changes.count(), 1);
    PropertyValueFormatter::install(nullptr);
}

// requestValidate: without the flag the text is taken; with it, the receiver decides and nobody
// connected means refused.
TEST(SimplePropertyItems, AnEditedTextIsValidatedWhenAsked)
{
    const struct {
        bool needsValidation;
        int receiver; // -1 none, 0 refuses, 1 accepts
        bool taken;
    } cases[] = {{false, -1, true}, {true, -1, false}, {true, 0, false}, {true, 1, true}};
    for (const auto& sample : cases) {
        SCOPED_TRACE(::testing::Message() << sample.needsValidation << " " << sample.receiver);
        EditableTextPropertyItem edit(nullptr);
        edit.setValue(QStringLiteral("old"));
        edit.setNeedsValidation(sample.needsValidation);
        if (sample.receiver >= 0)
            QObject::connect(&edit, &EditableTextPropertyItem::validateRequest, &edit,
                             [answer = sample.receiver == 1](QVariant) { return answer; });
        EXPECT_EQ(edit.requestValidate(QStringLiteral("new")), sample.taken);
        EXPECT_EQ(edit.text(), sample.taken ? QStringLiteral("new") : QStringLiteral("old"));
    }
    EditableTextPropertyItem edit(nullptr);
    QSignalSpy enters(&edit, &EditableTextPropertyItem::enterPressed);
    edit.onEnterPressed(false);
    ASSERT_EQ(enters.count(), 1);
    EXPECT_EQ(enters.front().at(0), QVariant(false));
    QSignalSpy wraps(&edit, &EditableTextPropertyItem::useWordWrapChanged);
    edit.setUseWordWrap(true);
    edit.setUseWordWrap(false);
    EXPECT_EQ(wraps.count(), 1);
}

// A password is never shown in clear: the display text masks every character.
TEST(SimplePropertyItems, APasswordIsShownMasked)
{
    EditableTextPropertyItem edit(nullptr);
    edit.setIsPassword(true);
    edit.setValue(QStringLiteral("s3cret"));
    EXPECT_EQ(edit.displayValue().toString(), QString(6, QChar(0x2022)));
    EXPECT_EQ(edit.text(), QStringLiteral("s3cret")) << "the program itself reads the text";
    EXPECT_FALSE(edit.toolTip().contains(QStringLiteral("s3cret")));
}

// The font's sample text falls back to its default while empty; the stored text, not the default,
// decides whether a new text is a change.
TEST(SimplePropertyItems, AFontShowsItsDefaultTextWhileEmpty)
{
    FontPropertyItem font(nullptr);
    font.setDefaultTextValue(QStringLiteral("Sample"));
    EXPECT_EQ(font.textValue(), QStringLiteral("Sample"));
    QSignalSpy texts(&font, &FontPropertyItem::textValueChanged);
    font.setTextValue(QStringLiteral("Sample"));
    EXPECT_EQ(texts.count(), 1);
    font.setTextValue(QStringLiteral("Sample"));
    EXPECT_EQ(texts.count(), 1);

    font.setValue(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setFontSize(30);
    font.setItalic(true);
    font.setUnderline(true);
    const QFont made = font.asQFont();
    EXPECT_EQ(made.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(made.pixelSize(), 30);
    EXPECT_EQ(made.weight(), 75);
    EXPECT_TRUE(made.italic());
    EXPECT_TRUE(made.underline());
    QSignalSpy sizes(&font, &FontPropertyItem::fontSizeChanged);
    font.setFontSize(30);
    EXPECT_EQ(sizes.count(), 0);
}

TEST(SimplePropertyItems, ASpacerHoldsItsHeight)
{
    VerticalSpacerPropertyItem spacer(nullptr, true, 10);
    EXPECT_EQ(spacer.type(), Type::VerticalSpacer);
    EXPECT_EQ(spacer.value(), QVariant(10));
    EXPECT_EQ(spacer.defaultValue(), QVariant(10));
    EXPECT_FALSE(spacer.resetAllowed());
    EXPECT_TRUE(spacer.drawSeparator());
}

// A colour round-trips through its QColor; a random colour is opaque with one full channel and,
// when asked, becomes the default too.
TEST(SimplePropertyItems, AColourIsFourFloats)
{
    ColorPropertyItem colour(nullptr);
    colour.setValue(QVariant::fromValue(QColor::fromRgbF(1.0, 0.5, 0.25, 1.0)));
    const glm::vec4 vector = colour.asColorVector();
    EXPECT_FLOAT_EQ(vector.r, 1.0f);
    EXPECT_NEAR(vector.g, 0.5f, 1e-3f);
    EXPECT_NEAR(vector.b, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(vector.a, 1.0f);

    for (const bool alsoDefault : {false, true}) {
        SCOPED_TRACE(alsoDefault);
        ColorPropertyItem random(nullptr);
        random.setRandomColor(alsoDefault);
        const QColor made = random.value().value<QColor>();
        EXPECT_EQ(made.alphaF(), 1.0);
        EXPECT_EQ(std::max({made.redF(), made.greenF(), made.blueF()}), 1.0);
        EXPECT_EQ(random.defaultValue() == random.value(), alsoDefault);
        EXPECT_EQ(random.resetAllowed(), !alsoDefault);
    }
}

} // namespace
} // namespace tarn::app
