/*
 * Keeps one fixed table of help rows for the main window's setting controls and turns a row into
 * text in English, German or Czech. Each row holds a control name, an optional name for looking up
 * its caption in the language tables, its own caption and help text per language, and an optional
 * pointer to a parameter range. captionText prefers the language tables and falls back to the
 * row's own caption. helpText appends a range and default sentence built from the range object.
 * summaryText cuts the text to its first sentence, and settingsChapter renders all rows in table
 * order as Markdown sections.
 */
#include "help/settinghelp.h"

#include <sstream>

#include "lang/uitexts.h"

namespace help {
namespace {

using params::SettingRange;
namespace range = params::range;

// A caption the language tables do not give: the same text in every language.
constexpr std::array<std::string_view, 3> same(std::string_view text) { return {text, text, text}; }
// All three captions are empty, for rows whose captionControl names a label or group in the
// language tables. If that lookup finds nothing, captionText returns an empty caption and
// settingsChapter writes a bare "### " heading.
constexpr std::array<std::string_view, 3> kNoCaption{};

// Row order is the order of the guide's sections. Each control name should appear once, because
// findSettingHelp returns the first match and a later row with the same name is never found. Rows
// with an empty captionControl must fill their own caption array. Rows without a range pointer get
// no range sentence, so any default they give lives only in their text. Both arrays keep the
// English, German, Czech order, because column() indexes them by language number.
const std::vector<SettingHelp> kTable{
    {"ComboBoxBike", "",
     {"Bike preset", "Motorradvorgabe", "Typ motocyklu"},
     {"Chooses the engine the unit is set up for. The preset decides the pick-up polarity, whether the polarity, the "
      "pulse polarity use, the lower advance at start and the four-stroke choice are offered, and whether the "
      "ignitions per revolution are fixed at one. Choosing a preset asks whether to load its default settings: Yes "
      "sets every setting to its default, No keeps them and only applies what the preset fixes. Default: Standard.",
      "Wählt den Motor, für den die Zündung eingerichtet ist. Die Vorgabe bestimmt die Polarität des Gebers, ob "
      "Polarität, Polaritätsgebrauch, kleinere Vorzündung beim Start und 4-Takt angeboten werden und ob die Zündungen "
      "pro Umdrehung auf eins festgelegt sind. Beim Wählen fragt das Programm, ob die Standardeinstellungen geladen "
      "werden: Ja setzt alle Einstellungen auf ihren Standard, Nein behält sie und setzt nur, was die Vorgabe "
      "festlegt. Standard: Standard.",
      "Volí motor, pro který je jednotka nastavena. Typ určuje polaritu snímače, zda se nabízí polarita, užívání "
      "polarity pulsů, nižší předstih při startu a 4-takt, a zda je počet zápalů za otáčku pevně jeden. Při volbě se "
      "program zeptá, zda nastavit základní hodnoty: Ano nastaví všechna nastavení na výchozí, Ne je ponechá a použije "
      "jen to, co typ předepisuje. Výchozí: Standard."}},
    {"RadioGroupAB", "RadioGroupAB", same("A/B"),
     {"Which advance curve the unit uses and the window edits. A or B: that curve always. Monitor: the unit chooses "
      "(curve B while an input set to Curve B is switched), and the window follows the curve the unit reports. A=B: "
      "curve B is kept a copy of curve A. The limiters, the gear shift light and the clutch master times are kept per "
      "curve. Default: A.",
      "Welche Vorzündungskurve die Zündung nutzt und das Fenster bearbeitet. A oder B: immer diese Kurve. Monitor: die "
      "Zündung wählt (Kurve B, solange ein auf Kurve B gestellter Eingang geschaltet ist), das Fenster folgt der "
      "gemeldeten Kurve. A=B: Kurve B bleibt eine Kopie von Kurve A. Begrenzer, Schaltblitz und Schaltautomat-Zeiten "
      "gelten je Kurve. Standard: A.",
      "Kterou křivku předstihu jednotka používá a okno upravuje. A nebo B: vždy tu křivku. Monitor: volí jednotka "
      "(křivku B, dokud je sepnut vstup nastavený na Křivka B) a okno sleduje křivku, kterou jednotka hlásí. A=B: "
      "křivka B zůstává kopií křivky A. Omezovače, kontrolka řazení a časy řadicího automatu platí pro každou křivku "
      "zvlášť. Výchozí: A."}},
    {"CurveEditorControl", "", {"Advance curve", "Vorzündungskurve", "Křivka předstihu"},
     {"The advance curve of the curve being edited (A red, B blue; the other curve is drawn for reference): up to 15 "
      "points of engine speed and advance. The speeds run from 300 to 25 000 rpm and rise from point to point; 2 to "
      "15 points are used, later points repeat the last one. Edit cells by typing, arrow keys, the mouse wheel or by "
      "dragging points in the graph; copy and paste work with spreadsheets. The base advance and the limiters are "
      "drawn as markers (the start limiter only while an input is set to Start limiter). The points of curve "
      "B default to 4°.",
      "Die Vorzündungskurve der bearbeiteten Kurve (A rot, B blau; die andere Kurve ist zum Vergleich gezeichnet): "
      "bis zu 15 Punkte aus Drehzahl und Vorzündung. Die Drehzahlen reichen von 300 bis 25 000 rpm und steigen von "
      "Punkt zu Punkt; 2 bis 15 Punkte werden genutzt, spätere wiederholen den letzten. Zellen ändern Sie durch "
      "Tippen, Pfeiltasten, Mausrad oder Ziehen der Punkte in der Grafik; Kopieren und Einfügen gehen mit "
      "Tabellenkalkulationen. Basisvorzündung und Begrenzer sind als Marken gezeichnet (der Startbegrenzer nur, "
      "solange ein Eingang auf Startbegrenzer steht). Die Punkte der Kurve B sind standardmäßig 4°.",
      "Křivka předstihu upravované křivky (A červeně, B modře; druhá křivka je kreslena pro srovnání): až 15 bodů "
      "otáček a předstihu. Otáčky jsou od 300 do 25 000 rpm a od bodu k bodu rostou; používá se 2 až 15 bodů, další "
      "body opakují poslední. Buňky měníte psaním, šipkami, kolečkem myši nebo tažením bodů v grafu; kopírování a "
      "vkládání funguje s tabulkovými procesory. Základní předstih a omezovače jsou kresleny jako značky (startovací "
      "omezovač jen, je-li některý vstup nastaven na Startovací omezovač). Body křivky B mají "
      "výchozí hodnotu 4°."},
     &range::Advance},
    {"EditBaseAdv", "LabelBaseAdv", kNoCaption,
     {"The advance of the pick-up's lobe: the angle before top dead centre at which the lobe passes the pick-up. It "
      "is shared by both curves; for the 2T SEM preset no curve point may lie above it. The default is 22° for the "
      "Start of lobe preset.",
      "Die Vorzündung des Leitstücks: der Winkel vor dem oberen Totpunkt, an dem das Leitstück den Geber passiert. "
      "Sie gilt für beide Kurven; bei der Vorgabe 2T SEM darf kein Kurvenpunkt darüber liegen. Bei der Vorgabe "
      "Beginn das Leitstück ist der Standard 22°.",
      "Předstih palce: úhel před horní úvratí, ve kterém palec míjí snímač. Platí pro obě křivky; u typu 2T SEM nesmí "
      "žádný bod křivky ležet nad ním. U typu Začátek palce je výchozí hodnota 22°."},
     &range::BaseAdvance},
    {"RadioGroupPolarita", "RadioGroupPolarita", kNoCaption,
     {"The polarity of the crankshaft pick-up's first pulse: positive, negative or (for the presets that offer it) "
      "self search, where the unit finds it itself. The preset sets it; it is hidden for the presets that fix it. "
      "Default: the preset's.",
      "Die Polarität des ersten Impulses des Kurbelwellengebers: positiv, negativ oder (bei den Vorgaben, die sie "
      "anbieten) Selbstsuche, bei der die Zündung sie selbst findet. Die Vorgabe setzt sie; bei Vorgaben, die sie "
      "festlegen, ist sie verborgen. Standard: der der Vorgabe.",
      "Polarita prvního pulsu snímače klikového hřídele: kladná, záporná nebo (u typů, které ji nabízejí) "
      "samohledání, kdy ji jednotka najde sama. Nastavuje ji typ motocyklu; u typů, které ji předepisují, je skrytá. "
      "Výchozí: podle typu."}},
    {"ComboBoxSynchPos", "", {"Pulse polarity use", "Polaritätsgebrauch", "Užívání polarity pulsů"},
     {"Which pick-up pulses the unit uses: both polarities, positive only or negative only. Hidden for the presets "
      "that do not offer it. Default: both.",
      "Welche Geberimpulse die Zündung nutzt: beide Polaritäten, nur positive oder nur negative. Verborgen bei den "
      "Vorgaben, die es nicht anbieten. Standard: beide.",
      "Které pulsy snímače jednotka užívá: obě polarity, jen kladné nebo jen záporné. Skryto u typů, které to "
      "nenabízejí. Výchozí: obě."}},
    {"ComboBoxPocPalcu", "", {"Ignitions per revolution", "Zündungen pro Umdrehung", "Zápaly za otáčku"},
     {"How many sparks the unit gives per crankshaft revolution: 1, 2 or 3, or one per two revolutions with a "
      "camshaft pick-up. Only the Standard and Start of lobe presets let you choose; the others fix it at 1. "
      "Default: 1.",
      "Wie viele Zündfunken die Zündung je Kurbelwellenumdrehung gibt: 1, 2 oder 3, oder einen je zwei Umdrehungen "
      "mit einem Nockenwellengeber. Nur die Vorgaben Standard und Beginn das Leitstück lassen die Wahl; die anderen "
      "legen 1 fest. Standard: 1.",
      "Kolik jisker dává jednotka za otáčku klikového hřídele: 1, 2 nebo 3, nebo jednu za dvě otáčky se snímačem na "
      "vačkovém hřídeli. Volit lze jen u typů Standard a Začátek palce; ostatní předepisují 1. Výchozí: 1."}},
    {"CheckBoxPredPalec", "CheckBoxPredPalec", kNoCaption,
     {"Lets the unit fire before the lobe reaches the pick-up, so that the curve may ask for more advance than the "
      "base advance. Off: the spark never comes earlier than the lobe. Default: off.",
      "Erlaubt der Zündung, zu zünden, bevor das Leitstück den Geber erreicht, sodass die Kurve mehr Vorzündung als "
      "die Basisvorzündung verlangen darf. Aus: der Funke kommt nie vor dem Leitstück. Standard: aus.",
      "Dovolí jednotce zapálit dřív, než palec dojde ke snímači, takže křivka smí žádat větší předstih než základní. "
      "Vypnuto: jiskra nepřijde nikdy dřív než palec. Výchozí: vypnuto."}},
    {"EditSpecStartPerc", "LabelSpecStartPerc", kNoCaption,
     {"Lowers the advance while the engine is being started, in percent of the curve's advance, for an easier "
      "start. 0 leaves the advance as the curve gives it. Hidden for the Start of lobe preset.",
      "Senkt die Vorzündung, während der Motor gestartet wird, in Prozent der Vorzündung der Kurve, damit er leichter "
      "anspringt. 0 lässt die Vorzündung, wie die Kurve sie gibt. Verborgen bei der Vorgabe Beginn das Leitstück.",
      "Sníží předstih během startování motoru, v procentech předstihu křivky, pro snazší start. 0 ponechá předstih "
      "podle křivky. Skryto u typu Začátek palce."},
     &range::StartAdvancePercent},
    {"CheckBoxFourStrokeIgn", "CheckBoxFourStrokeIgn", kNoCaption,
     {"Fires only on every other crankshaft revolution, for a four-stroke engine whose pick-up sits on the "
      "crankshaft. Off: a spark every revolution (wasted spark). Hidden for the Start of lobe preset. Default: off.",
      "Zündet nur jede zweite Kurbelwellenumdrehung, für einen Viertaktmotor mit Geber an der Kurbelwelle. Aus: ein "
      "Funke jede Umdrehung. Verborgen bei der Vorgabe Beginn das Leitstück. Standard: aus.",
      "Zapaluje jen každou druhou otáčku klikového hřídele, pro čtyřtaktní motor se snímačem na klikovém hřídeli. "
      "Vypnuto: jiskra každou otáčku. Skryto u typu Začátek palce. Výchozí: vypnuto."}},
    {"EditOmez1", "LabelOmez1", kNoCaption,
     {"The speed limit while the start limiter input is switched (launch control): the engine is held at this speed "
      "while the rider keeps the switch closed. Only available while an input is set to Start limiter; it can be no "
      "higher than the limiter. Kept per curve.",
      "Die Drehzahlgrenze, solange der Startbegrenzer-Eingang geschaltet ist (Startkontrolle): der Motor wird auf "
      "dieser Drehzahl gehalten, solange der Fahrer den Schalter geschlossen hält. Nur verfügbar, solange ein Eingang "
      "auf Startbegrenzer steht; nicht höher als der Begrenzer. Je Kurve.",
      "Omezení otáček, dokud je sepnut vstup startovacího omezovače (launch control): motor je držen na těchto "
      "otáčkách, dokud jezdec drží spínač. Dostupné jen, je-li některý vstup nastaven na Startovací omezovač; nesmí "
      "být vyšší než omezovač. Pro každou křivku zvlášť."},
     &range::StartLimiter},
    {"EditSoftLimiter", "LabelSoftLimiter", kNoCaption,
     {"The speed from which the unit starts to leave out single sparks, so that the engine approaches the limiter "
      "gently. Set it below the limiter. Kept per curve.",
      "Die Drehzahl, ab der die Zündung einzelne Funken auslässt, damit sich der Motor sanft dem Begrenzer nähert. "
      "Unter den Begrenzer setzen. Je Kurve.",
      "Otáčky, od kterých jednotka začne vynechávat jednotlivé jiskry, aby se motor k omezovači blížil měkce. "
      "Nastavte pod omezovač. Pro každou křivku zvlášť."},
     &range::SoftLimiter},
    {"EditHardLimiter", "LabelHardLimiter", kNoCaption,
     {"The highest engine speed: above it the unit gives no spark. The start limiter can be no higher. Kept per curve.",
      "Die höchste Motordrehzahl: darüber gibt die Zündung keinen Funken. Der Startbegrenzer kann nicht höher sein. "
      "Je Kurve.",
      "Nejvyšší otáčky motoru: nad nimi jednotka nedává jiskru. Startovací omezovač nesmí být vyšší. Pro každou "
      "křivku zvlášť."},
     &range::HardLimiter},
    {"EditClutch1", "LabelClutch1", kNoCaption,
     {"How long the clutch master (quick shifter) cuts the ignition when its switch closes, so the next gear goes in "
      "without the clutch. Only available while an input is set to Clutch master. Kept per curve.",
      "Wie lange der Schaltautomat die Zündung unterbricht, wenn sein Schalter schließt, damit der nächste Gang ohne "
      "Kupplung einrastet. Nur verfügbar, solange ein Eingang auf Schaltautomat steht. Je Kurve.",
      "Jak dlouho řadicí automat přeruší zapalování, když jeho spínač sepne, aby další rychlost zapadla bez spojky. "
      "Dostupné jen, je-li některý vstup nastaven na Řadicí automat. Pro každou křivku zvlášť."},
     &range::ClutchTime},
    {"EditClutch2", "LabelClutch2", kNoCaption,
     {"The least time between two cuts of the clutch master, so that one shift does not cut twice. Only available "
      "while an input is set to Clutch master. Kept per curve.",
      "Die kürzeste Zeit zwischen zwei Unterbrechungen des Schaltautomaten, damit ein Schaltvorgang nicht zweimal "
      "unterbricht. Nur verfügbar, solange ein Eingang auf Schaltautomat steht. Je Kurve.",
      "Nejkratší doba mezi dvěma přerušeními řadicího automatu, aby jedno řazení nepřerušilo dvakrát. Dostupné jen, "
      "je-li některý vstup nastaven na Řadicí automat. Pro každou křivku zvlášť."},
     &range::ClutchPause},
    {"RadioGroupInput1", "RadioGroupInput1", kNoCaption,
     {"What the green wire does when it is connected to ground: nothing (Off), stop the engine (Kill switch), cut "
      "the ignition for a shift (Clutch master, with its time and pause), switch to curve B while the curve choice "
      "is Monitor (Curve B), or hold the engine at the start limiter (Start limiter). Default: Kill switch.",
      "Was der grüne Draht bewirkt, wenn er an Masse liegt: nichts (Aus), den Motor abstellen (Not Aus), die Zündung "
      "zum Schalten unterbrechen (Schaltautomat, mit Zeit und Pause), auf Kurve B schalten, solange die Kurvenwahl "
      "Monitor ist (Kurve B), oder den Motor am Startbegrenzer halten (Startbegrenzer). Standard: Not Aus.",
      "Co dělá zelený vodič, když je spojen s kostrou: nic (Vypnut), zastaví motor (Vypínač motoru), přeruší "
      "zapalování pro řazení (Řadicí automat, s dobou a pauzou), přepne na křivku B, je-li volba křivky Monitor "
      "(Křivka B), nebo drží motor na startovacím omezovači (Startovací omezovač). Výchozí: Vypínač motoru."}},
    {"RadioGroupInput2", "RadioGroupInput2", kNoCaption,
     {"What the black wire does when it is connected to ground: nothing (Off), block the ignition (Blocking), cut "
      "the ignition for a shift (Clutch master), switch to curve B while the curve choice is Monitor (Curve B), or "
      "hold the engine at the start limiter (Start limiter). Default: Curve B.",
      "Was der schwarze Draht bewirkt, wenn er an Masse liegt: nichts (Aus), die Zündung sperren (Blockierung), die "
      "Zündung zum Schalten unterbrechen (Schaltautomat), auf Kurve B schalten, solange die Kurvenwahl Monitor ist "
      "(Kurve B), oder den Motor am Startbegrenzer halten (Startbegrenzer). Standard: Kurve B.",
      "Co dělá černý vodič, když je spojen s kostrou: nic (Vypnut), zablokuje zapalování (Blokování), přeruší "
      "zapalování pro řazení (Řadicí automat), přepne na křivku B, je-li volba křivky Monitor (Křivka B), nebo drží "
      "motor na startovacím omezovači (Startovací omezovač). Výchozí: Křivka B."}},
    {"EditRpmPulsu", "LabelRpmPulsu", kNoCaption,
     {"How many pulses the tachometer output gives per crankshaft revolution; match it to the tachometer. Type -1 "
      "(shown as \"pickup\") when the tachometer reads the pick-up itself; the correction is then not used.",
      "Wie viele Impulse der Drehzahlausgang je Kurbelwellenumdrehung gibt; passend zum Drehzahlmesser wählen. -1 "
      "eintippen (angezeigt als \"pickup\"), wenn der Drehzahlmesser den Geber selbst liest; die Korrektur wird dann "
      "nicht genutzt.",
      "Kolik pulsů dává výstup pro otáčkoměr za otáčku klikového hřídele; nastavte podle otáčkoměru. Napište -1 "
      "(zobrazí se \"pickup\"), když otáčkoměr čte přímo snímač; korekce se pak nepoužije."},
     &range::TachoPulses},
    {"EditRpmKorekce", "LabelRpmKorekce", kNoCaption,
     {"Makes the tachometer show more (positive) or less (negative) than the true engine speed, in percent. Hidden "
      "while the pulses are set to pickup.",
      "Lässt den Drehzahlmesser mehr (positiv) oder weniger (negativ) als die wahre Drehzahl zeigen, in Prozent. "
      "Verborgen, solange die Impulse auf pickup stehen.",
      "Otáčkoměr ukáže více (kladná) nebo méně (záporná) než skutečné otáčky, v procentech. Skryto, jsou-li pulsy "
      "nastaveny na pickup."},
     &range::TachoCorrection},
    {"EditLedRazeni", "LabelLedRazeni", kNoCaption,
     {"The engine speed at which the power output switches the gear shift light on. Kept per curve.",
      "Die Drehzahl, bei der der Leistungsausgang den Schaltblitz einschaltet. Je Kurve.",
      "Otáčky, při kterých výkonový výstup rozsvítí kontrolku řazení. Pro každou křivku zvlášť."},
     &range::PilotLight},
    {"EditPWM", "LabelPWM", same("PWM [%]"),
     {"The duty cycle of the power output while the gear shift light is on: lower values dim a lamp or LED. 100 % is "
      "fully on.",
      "Das Tastverhältnis des Leistungsausgangs, solange der Schaltblitz an ist: kleinere Werte dimmen Lampe oder "
      "LED. 100 % ist voll an.",
      "Střída výkonového výstupu, když svítí kontrolka řazení: nižší hodnoty ztlumí žárovku nebo LED. 100 % je plně "
      "zapnuto."},
     &range::PilotLightPwm},
    {"CheckBoxRevOutLedRazeni", "CheckBoxRevOutLedRazeni", kNoCaption,
     {"Reverses the power output: it is on below the gear shift light speed and off above it. Default: off.",
      "Kehrt den Leistungsausgang um: er ist unterhalb der Schaltblitz-Drehzahl an und darüber aus. Standard: aus.",
      "Obrátí výkonový výstup: pod otáčkami kontrolky řazení je zapnut a nad nimi vypnut. Výchozí: vypnuto."}},
    {"EditTestRpm", "", {"Test speed [rpm]", "Testdrehzahl [rpm]", "Testovací otáčky [rpm]"},
     {"The engine speed the unit simulates when you press a test button (Ignition, Pilot light, Rpm) with the unit "
      "connected and the engine stopped.",
      "Die Drehzahl, die die Zündung vortäuscht, wenn Sie bei angeschlossener Zündung und stehendem Motor eine "
      "Testtaste (Zündung, Schaltblitz, Drehzahl) drücken.",
      "Otáčky, které jednotka napodobí, když při připojené jednotce a stojícím motoru stisknete testovací tlačítko "
      "(Zapalování, Kontrolka, Otáčky)."},
     &range::TestSpeed},
    {"CheckBoxZakazCteni", "CheckBoxZakazCteni", kNoCaption,
     {"Protects the settings once programmed: the unit then refuses to be read (Read and Verify end with \"No "
      "reading!\"); programming still works. Shown red while checked. Default: off.",
      "Schützt die Einstellungen nach dem Programmieren: die Zündung lässt sich dann nicht mehr lesen (Lesen und "
      "Vergleichen enden mit \"Lesen verboten!\"); Programmieren geht weiter. Rot, solange angekreuzt. Standard: aus.",
      "Chrání nastavení po naprogramování: jednotka pak odmítne čtení (Číst a Verifikovat skončí hlášením \"Zákaz "
      "čtení!\"); programovat lze dál. Zaškrtnuté je červené. Výchozí: vypnuto."}},
    {"CheckBoxProgHned", "CheckBoxProgHned", kNoCaption,
     {"Programs every change into the connected unit at once, so you can tune with the engine running. A setting of "
      "the program, not of the unit; shown red while checked. Default: off.",
      "Programmiert jede Änderung sofort in die angeschlossene Zündung, sodass Sie bei laufendem Motor abstimmen "
      "können. Eine Einstellung des Programms, nicht der Zündung; rot, solange angekreuzt. Standard: aus.",
      "Každou změnu ihned naprogramuje do připojené jednotky, takže lze ladit za chodu motoru. Nastavení programu, "
      "ne jednotky; zaškrtnuté je červené. Výchozí: vypnuto."}},
};

// These are fragments of the range sentence, indexed by column() in the same English, German,
// Czech order as the table texts.
constexpr std::array<std::string_view, 3> kRange{"Range: ", "Bereich: ", "Rozsah: "};
constexpr std::array<std::string_view, 3> kTo{" to ", " bis ", " až "};
constexpr std::array<std::string_view, 3> kDefault{"Default: ", "Standard: ", "Výchozí: "};

// Clamps a language number to a table column. 0, 1 and 2 pass through; anything else, including -1
// and 3, becomes 0, so an unknown language reads English instead of indexing past the arrays.
std::size_t column(int language) { return std::size_t(language >= 0 && language <= 2 ? language : 0); }

// Digits in groups of three from 1 000 on, as the window's edit boxes show them.
std::string grouped(int value)
{
    // Only the magnitude is grouped, so the minus sign never counts as a digit; it is put back in
    // front at the end. Example: -12345 becomes "12345", then "12 345", then "-12 345".
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Inserting from the right leaves every position still to be visited unchanged, and i > 0
    // keeps a space from leading the string. Example: "1234567" has 7 digits, so i = 4 gives "1234
    // 567" and i = 1 gives "1 234 567"; "900" starts at i = 0 and is left as it is.
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), " ");
    return value < 0 ? "-" + digits : digits;
}

std::string withUnit(int value, std::string_view unit)
{
    // An empty unit prints the bare number. rangeText uses this for the low end, so the unit
    // appears only once, after the high end.
    if (unit.empty())
        return grouped(value);
    // Every unit except the degree sign is set off by a space: 22 with "°" gives "22°", while
    // 10000 with "rpm" gives "10 000 rpm".
    return grouped(value) + (unit == "°" ? "" : " ") + std::string(unit);
}

// Finds the caption row for a label, group or box name. The search stops at the first match and
// reads controlCaptionTable before ownCaptionTable, so a name present in both resolves to the
// controlCaptionTable row.
const lang::TextRow* captionRow(std::string_view name)
{
    // The window applies its own captions first and the given tables after them.
    for (const auto* table : {&lang::controlCaptionTable(), &lang::ownCaptionTable()})
        for (const lang::TextRow& row : *table)
            if (row.name == name)
                return &row;
    // Neither table has the name, so captionText falls back to the row's own caption array.
    return nullptr;
}

}  // namespace

// The table is a namespace-scope constant, so the returned reference and any pointer into it stay
// valid, and the row order stays fixed, for the rest of the program.
const std::vector<SettingHelp>& settingHelpTable() { return kTable; }

// Searches the whole table linearly by exact object name and returns the first matching row. A
// name with no row gives nullptr, which callers must check before dereferencing.
const SettingHelp* findSettingHelp(std::string_view control)
{
    for (const SettingHelp& row : kTable)
        if (row.control == control)
            return &row;
    return nullptr;
}

// The language tables win when the row names a caption control and that name is found there;
// otherwise the row's own caption is used in the clamped column. Example: EditBaseAdv looks up
// LabelBaseAdv, while ComboBoxBike, which has no caption control, gives "Motorradvorgabe" for
// language 1 and "Bike preset" for language 7.
std::string captionText(const SettingHelp& row, int language)
{
    // The empty test skips the table search for rows that carry their own caption. The language
    // goes to pick unclamped, so column() does not apply on this path.
    if (const lang::TextRow* caption = row.captionControl.empty() ? nullptr : captionRow(row.captionControl))
        return std::string(caption->pick(language));
    // For kNoCaption rows this is an empty string.
    return std::string(row.caption[column(language)]);
}

// Builds the sentence from the range's shown low, high and default values. The unit follows the
// high end and the default but not the low end. Example: low 900, high 25000, default 10000, unit
// rpm and language 0 give "Range: 900 to 25 000 rpm. Default: 10 000 rpm.".
std::string rangeText(const params::SettingRange& range, int language)
{
    const std::size_t c = column(language);
    std::string text = std::string(kRange[c]) + withUnit(range.shownLow(), {}) + std::string(kTo[c]) +
                       withUnit(range.shownHigh(), range.unit) + ". ";
    return text + std::string(kDefault[c]) + withUnit(range.shownDefault(), range.unit) + ".";
}

// Rows without a range return their text as written. Otherwise one space joins the range sentence,
// so the text needs a closing full stop of its own for the two to read as separate sentences.
std::string helpText(const SettingHelp& row, int language)
{
    // Because column() clamps, any language number selects an existing text here.
    std::string text(row.text[column(language)]);
    if (row.range)
        text += " " + rangeText(*row.range, language);
    return text;
}

// Returns the text up to and including the full stop of the first ". ", and returns a text with no
// ". " whole. Only the raw table text is searched, so the range sentence is never part of the
// result. Example: the EditHardLimiter text gives "The highest engine speed: above it the unit
// gives no spark.". A full stop at the very end has no space after it, so it is not a cut point.
std::string summaryText(const SettingHelp& row, int language)
{
    const std::string_view text = row.text[column(language)];
    const std::size_t end = text.find(". ");
    // Adding 1 to end keeps the full stop and drops the space after it.
    return std::string(text.substr(0, end == std::string_view::npos ? text.size() : end + 1));
}

// Each row in table order becomes "### caption", a blank line, the help text with its range
// sentence, and another blank line. The settings chapter tool writes this string to its output
// file.
std::string settingsChapter(int language)
{
    std::ostringstream out;
    for (const SettingHelp& row : kTable)
        out << "### " << captionText(row, language) << "\n\n" << helpText(row, language) << "\n\n";
    return out.str();
}

}  // namespace help
