/*
 * Runs typed number texts and proposed names through the validators and compares the verdicts,
 * refusal reasons and proposed replacements with tables of expected results. The number half feeds
 * one text to six validators, three that belong to property items and three built on their own, by
 * way of a helper that also counts announced refusals. The name half builds validators over live
 * settings or the strategy registry and adds entries while a validator exists, so that its answers
 * must follow the present content. Validators are declared after the objects they refer to, which
 * keeps those objects alive for as long as the validators need them.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <QSignalSpy>

#include "tarnAppCore/project/ApplicationServices.h"
#include "tarnAppCore/project/SequenceIdHandler.h"
#include "tarnAppCore/propertyItems/DecimalPropertyItem.h"
#include "tarnAppCore/propertyItems/DecimalValidator.h"
#include "tarnAppCore/propertyItems/IntPropertyItem.h"
#include "tarnAppCore/propertyItems/IntValidator.h"
#include "tarnAppCore/propertyItems/SettingNameValidator.h"
#include "tarnAppCore/propertyItems/StrategyNameValidator.h"
#include "tarnAppCore/propertyItems/Vector2PropertyItem.h"
#include "tarnAppCore/settings/AppSettings.h"

namespace tarn::app {
namespace {

// Whether the validator takes the text, and how many refusals it announced.
template <typename Validator>
std::pair<bool, int> check(Validator& validator, const char* text)
{
    // The spy is new for every call, so its count covers this one validation and not earlier texts
    // given to the same validator.
    QSignalSpy failures(&validator, &Validator::validationFailed);
    QString input = QString::fromUtf8(text);
    // validate() takes the text and the cursor by non-const reference and may change both, hence
    // the local copy and the comparison with the original text further down. The cursor stands at
    // the end, as after typing.
    int position = input.size();
    const QValidator::State state = validator.validate(input, position);
    // Beginnings such as "-" or "1e" have to come back as Acceptable, not as Qt's usual
    // Intermediate. The pair returned below knows just two outcomes and would count an
    // Intermediate as a refusal.
    EXPECT_NE(state, QValidator::Intermediate);
    EXPECT_EQ(input, QString::fromUtf8(text)) << "the text is left as it is";
    return {state == QValidator::Acceptable, failures.count()};
}

// The input fields let through the texts of numbers and their beginnings, with a point as the
// decimal separator, and refuse everything else with one announcement each.
TEST(NumericTextValidators, TakeNumbersAndTheirBeginnings)
{
    IntPropertyItem integer(nullptr);
    DecimalPropertyItem decimal(nullptr);
    Vector2PropertyItem vector(nullptr);
    QObject plain;
    // The parent here is a plain QObject instead of a numeric item. The third column shows what is
    // left then: "12" and "1.5" are refused, while the empty text, a lone sign or point and "INF"
    // still pass. The parent is declared first so that the validator is destroyed before it; in
    // the other order the parent would delete a child that lives on the stack.
    NumericSyntaxValidator orphan(&plain);
    DecimalValidator decimals(nullptr);
    IntValidator ints(nullptr);
    struct Case {
        const char* text;
        bool intTakes;
        bool decimalTakes;
        bool orphanTakes;
    };
    // The columns differ where whole and decimal numbers part: "1e-" may still grow into 1e-3, so
    // the decimal fields take it and the integer ones refuse it. A comma is refused everywhere.
    const Case cases[] = {
        {"", true, true, true},        {"-", true, true, true},       {"+", true, true, true},
        {".", true, true, true},       {"12", true, true, false},     {"-7", true, true, false},
        {"1.", false, true, false},    {"1.5", false, true, false},   {"1e3", false, true, false},
        {"-0.25", false, true, false}, {"INF", true, true, true},     {"-infinity", true, true, true},
        {"abcinf", true, true, true},  {"1,5", false, false, false},  {"1,", false, false, false},
        {"abc", false, false, false},  {"1.5.", false, false, false}, {"12a", false, false, false},
        {"-.", false, true, false},    {"1e", false, true, false},    {"1e-", false, true, false},
        {"-.5", false, true, false},   {"i", true, true, false},      {"+infin", true, true, false},
        {"e3", false, false, false},   {"1 000", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A taken text must announce nothing and a refused one exactly one failure. For "1." the
        // integer field gives {false, 1} and the decimal field {true, 0}.
        EXPECT_EQ(check(integer.syntaxValidator(), c.text), std::make_pair(c.intTakes, c.intTakes ? 0 : 1));
        EXPECT_EQ(check(decimal.syntaxValidator(), c.text), std::make_pair(c.decimalTakes, c.decimalTakes ? 0 : 1));
        EXPECT_EQ(check(vector.syntaxValidator(), c.text).first, c.decimalTakes);
        EXPECT_EQ(check(orphan, c.text).first, c.orphanTakes);
        EXPECT_EQ(check(decimals, c.text).first, c.decimalTakes);
        EXPECT_EQ(check(ints, c.text).first, c.intTakes);
    }
}

// The names of new settings: empty, taken (exactly) and unsafe names are refused with a reason; a
// taken name resolves to the next free one of its sequence.
TEST(NameValidators, SettingNames)
{
    AppSettings settings;
    settings.filaments.addSetting("PLA", AppSettings::Filament(), SettingImportOptions::Skip);
    QObject page;
    SettingNameValidator validator(page, settings, AppSettingType::Filament);
    EXPECT_EQ(validator.parent(), &page);
    EXPECT_FALSE(validator.validateName("PLA"));
    EXPECT_EQ(validator.refusalReason("PLA"), "The name \"PLA\" is taken.");
    // The comparison is exact: another case or a trailing blank makes a different, free name.
    EXPECT_TRUE(validator.validateName("pla"));
    EXPECT_TRUE(validator.validateName("PLA "));
    EXPECT_TRUE(validator.refusalReason("pla").isEmpty());
    EXPECT_FALSE(validator.onValidateName(QVariant(QString())));
    EXPECT_EQ(validator.resolvedName("PLA"), "PLA (1)");
    // The same validator is asked again after the addition. "PLA" and "PLA (1)" are now both
    // taken, so the sequence moves on to "PLA (2)", while the free name "PETG" comes back
    // unchanged.
    settings.filaments.addSetting("PLA (1)", AppSettings::Filament(), SettingImportOptions::Skip);
    EXPECT_EQ(validator.resolvedName("PLA"), "PLA (2)");
    EXPECT_EQ(validator.resolvedName("PETG"), "PETG");
    SettingNameValidator beds(page, settings, AppSettingType::Bed);
    EXPECT_TRUE(beds.validateName("PLA")) << "another type's names are free";
}

// Every name stays one file in its folder.
TEST(NameValidators, UnsafeNamesAreRefusedWithTheReason)
{
    AppSettings settings;
    ApplicationServices services;
    QObject page;
    SettingNameValidator setting(page, settings, AppSettingType::Slicer);
    StrategyNameValidator strategy(page, services.sequenceIdHandler());
    struct Case {
        QString name;
        const char* reason;
    };
    const Case cases[] = {
        {QString(), "A name is needed."},
        {QStringLiteral("."), "\".\" and \"..\" cannot be names."},
        {QStringLiteral(".."), "\".\" and \"..\" cannot be names."},
        {QStringLiteral("fast/fine"), "A name cannot hold \"/\" or \"\\\"."},
        {QStringLiteral("..\\up"), "A name cannot hold \"/\" or \"\\\"."},
        {QStringLiteral("tab\there"), "A name cannot hold control characters."},
        {QString::fromUtf8("line\nbreak"), "A name cannot hold control characters."},
        {QString(QChar(0)), "A name cannot hold control characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Both validators must give the same reasons through their common base. The casts give the
        // braced list a single element type, without which the loop would not compile.
        for (NameValidatorBase* validator : {static_cast<NameValidatorBase*>(&setting),
                                             static_cast<NameValidatorBase*>(&strategy)}) {
            EXPECT_FALSE(validator->validateName(c.name));
            EXPECT_EQ(validator->refusalReason(c.name), QString::fromUtf8(c.reason));
        }
    }
    // Points are refused just when they are the whole name "." or "..", so "..." and "a.b" pass,
    // as do blanks and letters beyond ASCII.
    for (const char* fine : {"...", "a.b", "Fine 0.2", "Grüße"})
        EXPECT_TRUE(setting.validateName(QString::fromUtf8(fine))) << fine;
}

// The names of new strategies are those of the registry, read through it each time.
TEST(NameValidators, StrategyNames)
{
    ApplicationServices services;
    SequenceIdHandler& registry = services.sequenceIdHandler();
    QObject page;
    StrategyNameValidator validator(page, registry);
    // "Easy" is taken although the test has added nothing: the registry starts with entries of its
    // own, "Smart" below being another.
    EXPECT_FALSE(validator.validateName("Easy"));
    EXPECT_TRUE(validator.validateName("easy"));
    EXPECT_TRUE(validator.validateName("Mine"));
    EXPECT_EQ(validator.resolvedName("Mine"), "Mine");
    // The checks below need the new entry, so a failed addition ends the test here.
    ASSERT_NE(registry.addStrategy("Mine", SequenceIdHandler::EntryType::Custom,
                                   SequenceIdHandler::StrategyType::Expert),
              nullptr);
    EXPECT_FALSE(validator.validateName("Mine"));
    EXPECT_EQ(validator.refusalReason("Mine"), "The name \"Mine\" is taken.");
    EXPECT_EQ(validator.resolvedName("Mine"), "Mine (1)");
    EXPECT_EQ(validator.resolvedName("Smart"), "Smart (1)");
}

} // namespace
} // namespace tarn::app
