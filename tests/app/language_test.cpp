// One language at a time: after a switch from the Language menu every text the window
// shows is the one a window started in that language shows, and the German and Czech
// windows show no English text of the program's own.

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <map>

#include "windowfixture.h"

using app::TMainForm;

namespace {

// Every text the window shows, by the control and the property it is in.
std::map<QString, QString> shownTexts(const TMainForm& w)
{
    // Keys have the form objectName.property, so two windows can be compared entry by entry. Blank
    // texts are left out, so a text that only one language fills is reported by differing as
    // (none).
    std::map<QString, QString> texts;
    const auto add = [&texts](const QObject* o, const char* what, const QString& text) {
        if (!text.trimmed().isEmpty())
            texts[o->objectName() + QLatin1Char('.') + QLatin1String(what)] = text;
    };
    for (const QWidget* widget : w.findChildren<QWidget*>()) {
        // Unnamed widgets have no stable key, so they are skipped. isVisibleTo judges visibility
        // relative to the window, which need not be shown on screen.
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(&w))
            continue;
        add(widget, "toolTip", widget->toolTip());
        add(widget, "statusTip", widget->statusTip());
        if (auto* label = qobject_cast<const QLabel*>(widget))
            add(label, "text", label->text());
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            add(button, "text", button->text());
        if (auto* group = qobject_cast<const QGroupBox*>(widget))
            add(group, "title", group->title());
        // Radio and combo items are joined with | into one entry, so a change in any item or in
        // their order shows as a difference.
        if (auto* radio = qobject_cast<const app::RadioGroup*>(widget))
            add(radio, "items", radio->items().join(QLatin1Char('|')));
        if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            add(combo, "items", items.join(QLatin1Char('|')));
        }
        if (auto* menu = qobject_cast<const QMenu*>(widget))
            add(menu, "title", menu->title());
    }
    // Actions are read whether or not they are visible, since menu items carry texts that the
    // widget pass above does not reach.
    for (const QAction* action : w.findChildren<QAction*>()) {
        if (action->objectName().isEmpty())
            continue;
        add(action, "text", action->text());
        add(action, "toolTip", action->toolTip());
        add(action, "statusTip", action->statusTip());
    }
    return texts;
}

// Reports each expected key whose text is missing or different, one line per key, with the text
// that was found first. An empty result means every expected key matched; keys present only in got
// are not reported.
std::string differing(const std::map<QString, QString>& got, const std::map<QString, QString>& expected)
{
    std::string out;
    for (const auto& [key, text] : expected)
        if (auto it = got.find(key); it == got.end() || it->second != text)
            out += "\n  " + key.toStdString() + ": \"" + (it == got.end() ? std::string("(none)") : it->second.toStdString()) +
                   "\" instead of \"" + text.toStdString() + "\"";
    return out;
}

}  // namespace

TEST_F(WindowTest, AfterALanguageSwitchTheWindowShowsWhatAStartInThatLanguageShows)
{
    // items[to] must be the menu item of language number to, for to from 0 to 2.
    const char* const items[] = {"MenuEnglish", "MenuGerman", "MenuCzech"};
    for (int to = 0; to < 3; ++to) {
        startLanguage = to;
        // A window started in the target language gives the reference texts. It is closed before
        // each window that switches into that language.
        open();
        const auto expected = shownTexts(*window);
        window.reset();
        for (int from = 0; from < 3; ++from) {
            if (from == to)
                continue;
            startLanguage = from;
            TMainForm& w = open();
            // The pick-up combo must keep its selection when the language changes.
            const int pickup = findControl<QComboBox>(w, "ComboBoxPocPalcu")->currentIndex();
            findControl<QAction>(w, items[to])->trigger();
            EXPECT_EQ(differing(shownTexts(w), expected), "") << "from " << from << " to " << to;
            EXPECT_EQ(findControl<QComboBox>(w, "ComboBoxPocPalcu")->currentIndex(), pickup);
            // Each list opens wide enough for its longest item in the new language.
            for (const char* name : {"ComboBoxSynchPos", "ComboBoxPocPalcu", "ComboBoxBike"}) {
                QComboBox* list = findControl<QComboBox>(w, name);
                // A list view narrower than an item's text would cut that item off, so every item
                // is measured in the new language.
                for (int i = 0; i < list->count(); ++i)
                    EXPECT_GE(list->view()->minimumWidth(), list->view()->fontMetrics().horizontalAdvance(list->itemText(i)))
                        << name << " " << list->itemText(i).toStdString();
            }
            window.reset();
        }
    }
}

// Texts that are the same in every language: names, units, numbers, short codes, the
// words the three languages share, and the language items that each name their language
// in itself.
bool sameInEveryLanguage(const QString& key, const QString& text)
{
    // Keys that start with these prefixes are exempt whatever their text: the language items, the
    // status panels, the bike list, the zoom items and the test labels.
    static const QStringList keys{"MenuEnglish.", "MenuGerman.", "MenuCzech.", "StatusPanel", "ComboBoxBike.",
                                  "MenuZoom", "LabelTest"};
    for (const QString& k : keys)
        if (key.startsWith(k))
            return true;
    QString words = text;
    // Removes whole words of one to five capitals or digits and a few fixed words; any Latin
    // letter left means real words remain. For example, "COM = --" loses COM and keeps no letters,
    // so it counts as the same in every language.
    words.remove(QRegularExpression(QStringLiteral("\\b([A-Z0-9]{1,5}|Test|Monitor|CKPS)\\b")));
    return !words.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

TEST_F(WindowTest, GermanAndCzechWindowsShowNoEnglishText)
{
    startLanguage = lang::English;
    open();
    // Two ticks let texts that appear on a timer show up before the snapshot, and the German and
    // Czech windows below wait the same two ticks.
    ticks(2);
    const auto english = shownTexts(*window);
    window.reset();
    for (int language : {lang::German, lang::Czech}) {
        startLanguage = language;
        open();
        ticks(2);
        std::string english_left;
        for (const auto& [key, text] : shownTexts(*window))
            if (auto it = english.find(key); it != english.end() && it->second == text && !sameInEveryLanguage(key, text))
                english_left += "\n  " + key.toStdString() + ": \"" + text.toStdString() + "\"";
        EXPECT_EQ(english_left, "") << "language " << language;
        window.reset();
    }
}

TEST_F(WindowTest, EveryStartWordCountsInAnyOrder)
{
    struct Case {
        QStringList words;
        int language;
        bool noUpdateCheck;
    } cases[] = {
        {{"CESKY", "nopatchcheck"}, lang::Czech, true},
        {{"nopatchcheck", "DEUTSCH"}, lang::German, true},
        {{"bike.ign", "CESKY"}, lang::Czech, false},
        {{"DEUTSCH", "bike.ign", "ENGLISH", "nopatchcheck"}, lang::English, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a language other than the one it expects, so only the start words
        // can produce the expected result. In the last case DEUTSCH comes before ENGLISH and
        // English wins, so the later word decides; a file name among the words does not stop them
        // from counting.
        lang::setCurrentLanguage(c.language == lang::English ? lang::Czech : lang::English);
        TMainForm& w = open(c.words);
        EXPECT_EQ(lang::currentLanguage(), c.language) << c.words.join(' ').toStdString();
        EXPECT_EQ(w.noUpdateCheck, c.noUpdateCheck) << c.words.join(' ').toStdString();
        window.reset();
    }
}
