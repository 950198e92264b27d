/*
 * Holds the window's three-column text tables as function-local statics built on first call, and
 * picks one column of a row. Wherever a German or Czech cell exactly matches a known untranslated
 * text, the program's own translation is picked instead. MessageTexts::apply walks the message
 * table in Msg order and copies each picked text into its own string slot, so the rows and the
 * enum must stay in step. The name-keyed tables are only returned here; the window resolves the
 * names. Every view handed out points at a string literal, so it stays valid for the program's
 * life.
 */
#include "lang/uitexts.h"

#include "lang/langtext.h"

namespace lang {
namespace {

// The tables below stay as they were given; where one leaves a German or Czech text in
// English (or half English), the program shows its own translation in its place.
struct OwnTranslation {
    // The column the entry applies to; no entry names English, so an English cell is never
    // replaced.
    int language;
    // The cell text to replace, compared as one whole string: a multi-line item list is matched
    // entire, not line by line.
    std::string_view table;
    // The text shown in the cell's place.
    std::string_view own;
};
// Searched in order, and the first entry whose language and text both match wins. An entry
// replaces the text in any row whose cell matches, whichever table that row sits in, when the row
// is picked through TextRow::pick. Identical texts in different columns need one entry each:
// German and Czech "Kill switch" are separate entries.
constexpr OwnTranslation kOwnTranslations[] = {
    {German, "Kill switch", "Notausschalter"},
    {German, "COM &offline", "COM &getrennt"},
    {German, "COM &auto", "COM &automatisch"},
    {German, "Motor off", "Motor aus"},
    {German, "Warning", "Warnung"},
    {German, "Attention", "Achtung"},
    {German, "Öffnen aus exe dir", "Öffnen aus dem Programmordner"},
    {German, "Speichern in exe dir", "Speichern im Programmordner"},
    {German,
     "This is a new installation of set software for Korvelan ignitions.\nYou have to read actual setting of ignition "
     "before first programming of unit (the Read button),\nor open valid .ign file (e.g. from attached CD) !",
     "Dies ist eine neue Installation der Einstellsoftware für Korvelan-Zündungen.\nVor dem ersten Programmieren "
     "müssen Sie die Einstellung der Zündung lesen (Taste Lesen),\noder eine gültige .ign-Datei öffnen (z. B. von der "
     "beigelegten CD) !"},
    {Czech, "Clutch master", "Řadicí automat"},
    {Czech, "Kill switch", "Vypínač motoru"},
    {Czech, "Vypnut\nKill switch\nClutch master\nKřivka B\nStartovací omezovač",
     "Vypnut\nVypínač motoru\nŘadicí automat\nKřivka B\nStartovací omezovač"},
    {Czech, "Vypnut\nBlokování\nClutch master\nKřivka B\nStartovací omezovač",
     "Vypnut\nBlokování\nŘadicí automat\nKřivka B\nStartovací omezovač"},
    {Czech, "Otevřít z exe dir", "Otevřít ze složky programu"},
    {Czech, "Uložit do exe dir", "Uložit do složky programu"},
};

}  // namespace

// A language outside 0..2 maps to column 0, so -1 gives English here, not the current language
// that LangText::pick takes -1 for. Example: row {"Motor off", "Motor off", "Blokování"} picked
// with 1 finds the German entry and gives "Motor aus"; picked with 2 it gives "Blokování"
// unchanged; picked with 0 it gives "Motor off".
std::string_view TextRow::pick(int language) const
{
    const std::size_t column = std::size_t(language >= 0 && language <= 2 ? language : 0);
    // A linear scan over the fixed list; both the column and the exact text must match, so an
    // English cell reading "Kill switch" stays as it is.
    for (const OwnTranslation& t : kOwnTranslations)
        if (t.language == int(column) && t.table == text[column])
            return t.own;
    // No entry matched: the table's own cell is returned as given.
    return text[column];
}

// Rows are read by position as Msg values, so inserting or removing a row shifts every later
// message unless the enum changes with it. More rows than Msg::Count fail to compile; fewer leave
// the last slots as empty rows.
const std::array<TextRow, std::size_t(Msg::Count)>& messageTable()
{
    // Message rows carry empty names. The two UnmatchedVersion rows hold the same texts in all
    // three columns, so either index shows the same message.
    static const std::array<TextRow, std::size_t(Msg::Count)> table{{
        {"", {"Program error!", "Programmierfehler!", "Chyba programování"}},
        {"", {"Verify error!", "Vergleichsfehler", "Chyba verifikace!"}},
        {"", {"Read error!", "Lesefehler", "Chyba čtení!"}},
        {"", {"Programing", "Programmieren", "Programování"}},
        {"", {"Unmatched version of PC and Ignition programs!",
              "Programm der Zündung ist nicht kompatibel mit dem Programm am PC!",
              "Neshodné verze proramu v PC a zapalování!"}},
        {"", {"Unmatched version of PC and Ignition programs!",
              "Programm der Zündung ist nicht kompatibel mit dem Programm am PC!",
              "Neshodné verze proramu v PC a zapalování!"}},
        {"", {"Verify", "Vergleichen", "Verifikace"}},
        {"", {"Read", "Lesen", "Čtení"}},
        {"", {"Saving:", "Speichern:", "Ukládání:"}},
        {"", {"Com opening error!", "Falscher COM-Anschlußes!", "Chyba při otevírání portu Com!"}},
        {"", {"Open file error!", "Fehler beim öffnen der Datei!", "Chyba při otevírání souboru!"}},
        {"", {"Do you want default setting?", "Wollen Sie Standardeinstellungen öffnen?",
              "Chcete nastavit základní hodnoty?"}},
        {"", {"Do you want copy A settings to B ?", "Wollen Sie kopieren A -> B ?",
              "Chcete zkopírovat nastavení A do B ?"}},
        {"", {"Unmatched version of *.ign file!", "Datei *.ign ist nicht kompatiebel!", "Neshodná verze souboru *.ign!"}},
        {"", {"Older version of *.ign file!\n\nSome parameters won't be changed or will be set to default value.\nThey "
              "are parameters which are not in older version or have another structure.",
              "Älter Version von Datendatei *.ign!\n\nEinige Kenndaten werden nicht geändert oder werden implizit Wert "
              "gestellt.\nSie sind die Kenndaten, die in älter Version nicht sind oder andere Struktur haben",
              "Starší verze souboru *.ign!\n\nNěkteré parametry budou nezměněny nebo nataveny na základní "
              "hodnotu.\nJsou to parametry, které v této verzi nebyly obsaženy nebo měly jinou strukturu."}},
        {"", {"Older version of *.ign file!\n\nYou will read all parameters except of SOFT_LIMITER and PILOT_LIGHT_PWM",
              "Älter Version von Datendatei *.ign!\n\nSie werden alle Parameter außer der SOFT_LIMITER und "
              "PILOT_LIGHT_PWM lesen",
              "Starší verze souboru *.ign!\n\nNačtou se všechny parametry s vyjímkou SOFT_LIMITER a PILOT_LIGHT_PWM"}},
        {"", {"Date and time of printing:  ", "Datum und Zeit des Druckes:  ", "Datum a čas tisku:  "}},
        {"", {"Advance", "Vorzündung", "Předstih"}},
        {"", {"Start limiter", "Startbegrenzer", "Startovací omezovač"}},
        {"", {"Soft limiter", "Mildebegrenzer", "Měkký omezovač"}},
        {"", {"Limiter", "Begrenzer", "Omezovač"}},
        {"", {"Gear shift light", "Schaltblitz", "Kontrolka řazení"}},
        {"", {"Clutch master", "Schaltautomat", "Clutch master"}},
        {"", {"Used curve", "Kurve", "Zvolená křivka"}},
        {"", {"A", "A", "A"}},
        {"", {"B", "B", "B"}},
        {"", {"Motor off", "Motor off", "Blokování"}},
        {"", {"Kill switch", "Kill switch", "Kill switch"}},
        {"", {"Number of Programing= ", "Programmierungsanzahl= ", "Počet programování= "}},
        {"", {"Yes", "Ja", "Ano"}},
        {"", {"No", "Nein", "Ne"}},
        {"", {"Pick-up (CPS)", "Geber(CPS)", "Snímač (CPS)"}},
        {"", {" is running", " läuft", " pracuje"}},
        {"", {" no signal", " kein Signal", " bez signálu"}},
        {"", {"No reading!", "Lesen verboten!", "Zákaz čtení!"}},
        {"", {"Polarity of CKPS", "Polarität des CKPS", "Polarita CKPS"}},
        {"", {"Positive", "Positiv", "Kladná"}},
        {"", {"Negative", "Negativ", "Záporná"}},
        {"", {"Input", "Eingang", "Vstup"}},
        {"", {"Input 1 to ground", "Eingang 1 zu Erde", "Vstup 1 uzeměn"}},
        {"", {"Input 2 to ground", "Eingang 2 zu Erde", "Vstup 2 uzeměn"}},
        {"", {"Basic", "Grund", "Základní"}},
        {"", {"COM &offline", "COM &offline", "COM &odpojen"}},
        {"", {"COM &auto", "COM &auto", "COM &automaticky"}},
        {"", {"This is a new installation of set software for Korvelan ignitions.\nYou have to read actual setting of "
              "ignition before first programming of unit (the Read button),\nor open valid .ign file (e.g. from "
              "attached CD) !",
              "This is a new installation of set software for Korvelan ignitions.\nYou have to read actual setting of "
              "ignition before first programming of unit (the Read button),\nor open valid .ign file (e.g. from "
              "attached CD) !",
              "Toto je nová instalace setovacího programu pro zapalování Korvelan.\nPřed prvním naprogramováním "
              "jednotky musíte stav připojené jednotky vyčíst (tlačítkem číst),\nnebo otevřít .ign soubor s "
              "odpovídajícím nastavením (například z přiloženého CD) !"}},
        {"", {"The bike preset of the unit differs from the one set in the program!",
              "Die Motorradvorgabe der Zündung weicht von der im Programm ab!",
              "Typ motocyklu v jednotce se liší od nastaveného v programu!"}},
        {"", {"Warning", "Warning", "Varování"}},
        {"", {"Attention", "Attention", "Upozornění"}},
        {"", {"Hour meter", "Betriebstundenzähler", "Počítadlo provozních hodin"}},
        {"", {"[h:mm]", "[s:mm]", "[h:mm]"}},
    }};
    // A local static is initialised exactly once even if first called from two threads, and the
    // reference stays valid afterwards.
    return table;
}

// Keyed by object name. The rows with the .items suffix hold several newline-separated texts, and
// their whole Czech cells are the ones kOwnTranslations replaces.
const std::vector<TextRow>& controlCaptionTable()
{
    // A vector, so rows can be added without touching any enum. Nothing here checks that names are
    // unique: MenuZpet and MenuZnovu also have rows in the menu table, with the same English and
    // German texts.
    static const std::vector<TextRow> table{
        {"CheckBoxProgHned", {"Programming after change", "Programmierung nach Änderung", "Programování po změně"}},
        {"CheckBoxZakazCteni", {"No Reading", "Lesen Verboten", "Zákaz čtení"}},
        {"LabelOmez1", {"Start limiter [rpm]", "Startbegrenzer [rpm]", "Startovací omezovač [rpm]"}},
        {"LabelHardLimiter", {"Limiter [rpm]", "Begrenzer [rpm]", "Omezovač [rpm]"}},
        {"LabelSoftLimiter", {"Soft limiter [rpm]", "Mildebegrenzer [rpm]", "Měkký omezovač [rpm]"}},
        {"LabelBaseAdv", {"Base advance [°]", "Basis Vorzündung [°]", "Základní předstih [°]"}},
        {"CheckBoxPredPalec",
         {"Spark posible before lobe", "Zündung möglich auch vor Leitstück", "Možnost zápalu i před palcem"}},
        {"LabelSpecStartPerc",
         {"Lower advance by start [%]", "Kleiner Vorzündung bei Start [%]", "Nižší předstih při startu [%]"}},
        {"LabelLedRazeni", {"Gear shift light [rpm]", "Schaltblitz [rpm]", "Kontrolka řazení [rpm]"}},
        {"CheckBoxRevOutLedRazeni",
         {"Reverse otput polarity", "Umgekehrte Ausgangpolarität", "Opačná polarita výstupu"}},
        {"RadioGroupPolarita", {"Polarity of CPS:", "Polarität des CPS:", "Polarita CPS:"}},
        {"RadioGroupInput1",
         {"Multifunction input 1 - green", "Multifunktionseingang 1 - grün", "Multifunkční vstup 1 - zelený"}},
        {"RadioGroupInput1.items",
         {"Off\nKill switch\nClutch master\nCurve B\nStart Limiter", "Aus\nNot Aus\nSchaltautomat\nKurve B\nStartbegrenzer",
          "Vypnut\nKill switch\nClutch master\nKřivka B\nStartovací omezovač"}},
        {"RadioGroupInput2",
         {"Multifunction input 2 - black", "Multifunktionseingang 2 - schwarz", "Multifunkční vstup 2 - černý"}},
        {"RadioGroupInput2.items",
         {"Off\nBlocking\nClutch master\nCurve B\nStart Limiter", "Aus\nBlockierung\nSchaltautomat\nKurve B\nStartbegrenzer",
          "Vypnut\nBlokování\nClutch master\nKřivka B\nStartovací omezovač"}},
        {"GroupBoxRpm", {"Tachometer output", "Drehzählerausgang", "Výstup pro otáčkoměr"}},
        {"LabelRpmPulsu", {"Pulses per revolution", "Pulse pro Umdrehung", "Počet pulsů za otáčku"}},
        {"LabelRpmKorekce", {"Correction [%]", "Korrektion [%]", "Korekce [%]"}},
        {"MenuZpet", {"Undo", "Zurück", "Zpět"}},
        {"MenuZnovu", {"Redo", "Wieder", "Znovu"}},
        {"ButtonTestIgn1", {"Ignition", "Zündung", "Zapalování"}},
    };
    // Returned by reference; callers never get a copy of the table.
    return table;
}

// Captions keep their '&' exactly as given in every column. The German and Czech cells of the two
// exe-dir items are replaced through kOwnTranslations, while their English cells stay.
const std::vector<TextRow>& menuCaptionTable()
{
    // The language items name their language in every column, e.g. the English column of MenuCzech
    // reads "&Czech - česky", so the item can be found in any interface language.
    static const std::vector<TextRow> table{
        {"MenuFile", {"&File", "&Datei", "&Soubor"}},
        {"MenuNew", {"&New", "&Neu", "&Nový"}},
        {"MenuOpen", {"&Open", "&Öffnen", "&Otevřít"}},
        {"MenuOpenExeDir", {"Open from exe dir", "Öffnen aus exe dir", "Otevřít z exe dir"}},
        {"MenuSave", {"&Save", "&Speichern", "&Uložit"}},
        {"MenuSaveExeDir", {"Save to exe dir", "Speichern in exe dir", "Uložit do exe dir"}},
        {"MenuPrint", {"&Print", "&Drucken", "&Tisk"}},
        {"MenuExit", {"E&xit", "&Beenden", "&Konec"}},
        {"MenuCom", {"&Com", "&COM-Anschluß", "&Port"}},
        {"MenuDevice", {"&Ignition", "&Zündung", "&Zapalování"}},
        {"MenuRead", {"&Read", "&Lesen", "&Číst"}},
        {"MenuVerify", {"&Verify", "&Vergleichen", "&Verifikovat"}},
        {"MenuProgram", {"&Program", "&Programmieren", "&Programovat"}},
        {"MenuTools", {"Tools", "Werkzeuge", "Pomůcky"}},
        {"MenuAdvanceMinus", {"Advance -", "Vorzündung -", "Předstih -"}},
        {"MenuAdvancePlus", {"Advance +", "Vorzündung +", "Předstih +"}},
        {"MenuZpet", {"Undo", "Zurück", "Zpet"}},
        {"MenuZnovu", {"Redo", "Wieder", "Znovu"}},
        {"MenuMonitorPlayer", {"Monitor player", "Monitor-Player", "Přehrávač monitoru"}},
        {"MenuLanguage", {"&Language", "&Sprache", "&Jazyk"}},
        {"MenuEnglish", {"&English", "&Englisch - English", "&Anglicky - English"}},
        {"MenuGerman", {"&German - Deutsch", "&Deutsch", "&Německy - Deutsch"}},
        {"MenuCzech", {"&Czech - česky", "&Tschechisch - česky", "&Česky"}},
        {"MenuHelp", {"&Help", "&Hilfe", "&Nápověda"}},
        {"MenuContens", {"&Contents...", "&Inhalt...", "&Obsah..."}},
        {"MenuAbout", {"&About...", "&Über Programm...", "&O programu..."}},
    };
    return table;
}

// Each row here carries its own text in all three columns, and none of them matches an entry of
// kOwnTranslations, so pick returns the cells as they stand.
const std::vector<TextRow>& ownCaptionTable()
{
    // MenuReset appears here for its caption and in the own hint table for its hint.
    static const std::vector<TextRow> table{
        {"LabelClutch1", {"Clutch master time [ms]", "Schaltautomat Zeit [ms]", "Řadicí automat doba [ms]"}},
        {"LabelClutch2", {"Clutch master pause [ms]", "Schaltautomat Pause [ms]", "Řadicí automat pauza [ms]"}},
        {"GroupBox1", {"Power out", "Leistungsausgang", "Výkonový výstup"}},
        {"ButtonTestPilotLight", {"Pilot light", "Schaltblitz", "Kontrolka"}},
        {"ButtonTestRpm", {"Rpm", "Drehzahl", "Otáčky"}},
        {"CheckBoxFourStrokeIgn",
         {"Ignition every other revolutions (4 cycle)", "Zündung jede zweite Umdrehung (4-Takt)",
          "Zápal každou druhou otáčku (4-takt)"}},
        {"GroupBoxPlayer", {"Monitor player", "Monitor-Player", "Přehrávač monitoru"}},
        {"MenuView", {"&View", "&Ansicht", "&Zobrazení"}},
        {"MenuZoomFit", {"&Fit to screen", "&An Bildschirm anpassen", "&Přizpůsobit obrazovce"}},
        {"MenuDifferences", {"Show &differences", "&Unterschiede anzeigen", "Zobrazit &rozdíly"}},
        {"MenuManualsWeb", {"Manuals on the &web...", "Anleitungen im &Internet...", "Návody na &webu..."}},
        {"MenuReset", {"&Reset", "&Zurücksetzen", "&Resetovat"}},
        {"LabelReplay", {"Replay from a log", "Wiedergabe aus Protokoll", "Přehrávání záznamu"}},
        {"MenuSupportReport",
         {"Save a report for &support...", "Bericht für den &Support speichern...", "Uložit zprávu pro &podporu..."}},
    };
    return table;
}

// Each of the three columns of a split row carries its own '|', so whichever column pick returns
// can be divided the same way.
const std::vector<TextRow>& ownHintTable()
{
    // The undo and redo button hints repeat the Undo and Redo captions of the menu rows, column by
    // column.
    static const std::vector<TextRow> table{
        {"SpeedButtonZpet", {"Undo", "Zurück", "Zpět"}},
        {"SpeedButtonZnovu", {"Redo", "Wieder", "Znovu"}},
        {"MenuReset", {"Reset", "Zurücksetzen", "Resetovat"}},
        {"SpeedButtonPlay1",
         {"Record|Start to record all events and monitor", "Aufnahme|Alle Ereignisse und den Monitor aufnehmen",
          "Záznam|Spustit záznam všech událostí a monitoru"}},
        {"SpeedButtonPlay2",
         {"Play|Play stored events and monitor", "Wiedergabe|Gespeicherte Ereignisse und Monitor wiedergeben",
          "Přehrát|Přehrát uložené události a monitor"}},
        {"SpeedButtonPlay3",
         {"Pause|Pause Play or Record", "Pause|Wiedergabe oder Aufnahme anhalten",
          "Pauza|Pozastavit přehrávání nebo záznam"}},
        {"SpeedButtonPlay4",
         {"Stop|Stop Play or Record", "Stopp|Wiedergabe oder Aufnahme beenden", "Stop|Zastavit přehrávání nebo záznam"}},
    };
    return table;
}

// The six shared arrays give a button and its menu item the same hint. Each row copies the three
// views, which still point into the literals.
const std::vector<TextRow>& hintTable()
{
    // Static constexpr, so these are constant-initialised before the vector below copies them on
    // the first call.
    static constexpr std::array<std::string_view, 3> open{"Open file with parametrs", "Kenndatendatei öffnen",
                                                          "Otevření souboru s parametry"};
    static constexpr std::array<std::string_view, 3> save{"Save parametrs to file", "Kenndaten in Datei speichern",
                                                          "Uložení parametrů do souboru"};
    static constexpr std::array<std::string_view, 3> print{"Print parametrs", "Kenndaten Drucken", "Tisk parametrů"};
    static constexpr std::array<std::string_view, 3> program{"Programing  set parametrs to ignition",
                                                             "Kenndaten in die Zündung programmieren",
                                                             "Programování nastavených parametrů do zapalování"};
    static constexpr std::array<std::string_view, 3> verify{
        "Compare set parametrs  with parametrs of ignition", "Kenndaten mit Zündungskenndaten vergleichen",
        "Ověření zda  nastavené parametry souhlasí s parametry naprogramovanými do zapalování"};
    static constexpr std::array<std::string_view, 3> read{"Reading parametrs from ignition",
                                                          "Kenndaten aus Zündung lesen",
                                                          "Čtení parametrů ze zapalování"};
    // The hints of the three language items hold one text in every column, so each hint reads in
    // its own language whichever language is applied. The English hints of MenuNew and
    // SpeedButtonNew differ only by a trailing space.
    static const std::vector<TextRow> table{
        {"LabelVerze1", {"Version of program in ignition", "Programmverion der Zündung", "Verze programu v zapalování"}},
        {"LabelVerze2",
         {"Date of program in ignition", "Datum des Programm in der Zündung", "Datum zhotovení programu v zapalování"}},
        {"LabelVerze3",
         {"Time of program in ignition", "Programmierzeitpunkt der Zündung", "Čas zhotovení programu v zapalování"}},
        {"SpeedButtonOpen", open},
        {"MenuOpen", open},
        {"SpeedButtonNew", {"Set default parametrs", "Neue Kenndatendatei erstellen", "Nastavení výchozích parametrů"}},
        {"MenuNew", {"Set default parameters ", "Neue Kenndatendatei erstellen", "Nastavení výchozích parametrů"}},
        {"SpeedButtonSave", save},
        {"MenuSave", save},
        {"SpeedButtonPrint", print},
        {"MenuPrint", print},
        {"ButtonProgram", program},
        {"MenuProgram", program},
        {"ButtonVerify", verify},
        {"MenuVerify", verify},
        {"ButtonRead", read},
        {"MenuRead", read},
        {"MenuExit", {"End of program", "Programm beenden", "Ukončení programu"}},
        {"MenuLanguage",
         {"Set English or German or Czech ", "wählen sie Englisch, Deutsch oder Tschechisch ",
          "Nastavení jazyka na angličtinu, němčinu nebo češtinu "}},
        {"MenuEnglish", {"Set English menu", "Set English menu", "Set English menu"}},
        {"MenuGerman", {"Deutsches Menü", "Deutsches Menü", "Deutsches Menü"}},
        {"MenuCzech", {"Nastavit české menu", "Nastavit české menu", "Nastavit české menu"}},
        {"CheckBoxProgHned",
         {"Programing at once after change", "Programmmieren sofort nach dem änderung", "Programování ihned po změně"}},
        {"MenuCom", {"Set number of com", "Com-Anschluß festlegen", "Nastavení čísla serivého portu (Com) "}},
    };
    return table;
}

// Overwrites every slot, so no text of the previous language remains. The language goes to
// TextRow::pick unchanged, so any value outside 0..2, such as -1, gives English.
void MessageTexts::apply(int language)
{
    // The table and slots_ both have Msg::Count entries, so i indexes both within range.
    const auto& table = messageTable();
    // Each std::string is reassigned in place: references from operator[] stay valid across apply,
    // but the text they show changes.
    for (std::size_t i = 0; i < table.size(); ++i)
        slots_[i] = table[i].pick(language);
}

}  // namespace lang
