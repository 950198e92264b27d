// Printing of the settings: the print look and its undoing, and a real page as PDF.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include "app/printing.h"
#include "curveeditor/widget/tab.h"
#include "windowfixture.h"

namespace {

using PrintTest = WindowTest;

QColor windowColour(const QWidget* w) { return w->palette().color(QPalette::Window); }

TEST_F(PrintTest, PrintLookHidesOperatingElementsAndRestoreUndoesEverything)
{
    auto& w = open();
    // The application palette's window colour is the grey face that printing must turn white.
    const QColor face = QApplication::palette().color(QPalette::Window);
    // A grey opaque label and the red label of a message.
    findControl<QLabel>(w, "LabelRpm")->setAutoFillBackground(true);
    QPalette grey = findControl<QLabel>(w, "LabelRpm")->palette();
    grey.setColor(QPalette::Window, face);
    findControl<QLabel>(w, "LabelRpm")->setPalette(grey);
    const lang::LangText message{"###Failed##Fehler##Chyba"};
    // The message gives LabelResult a colour of its own, which the print look must keep.
    w.showMessage(2, &message, 5000, 0x000000, 0x0000FF, 1);
    ASSERT_FALSE(findControl<QLabel>(w, "LabelConnection")->isVisibleTo(w.client)) << "hidden before printing";
    const QColor resultBack = windowColour(findControl<QLabel>(w, "LabelResult"));

    // preparePrint hides operating elements and recolours the widgets, and it records each change
    // in printChanges for restorePrint to undo.
    w.preparePrint(w.client);
    EXPECT_TRUE(findControl<QGroupBox>(w, "GroupBoxToolBar")->isHidden());
    EXPECT_TRUE(findControl<QCheckBox>(w, "CheckBoxProgHned")->isHidden());
    EXPECT_TRUE(findControl<app::UpDown>(w, "UpDownBaseAdv")->isHidden());
    EXPECT_TRUE(findControl<QPushButton>(w, "ButtonTestIgn1")->isHidden());
    EXPECT_EQ(w.curveEditor->view.printing, 1);
    EXPECT_EQ(windowColour(w.client), QColor(Qt::white));
    EXPECT_EQ(windowColour(findControl<QCheckBox>(w, "CheckBoxZakazCteni")), QColor(Qt::white)) << "grey backgrounds become white";
    EXPECT_FALSE(findControl<QLabel>(w, "LabelRpm")->autoFillBackground()) << "a grey label becomes transparent";
    EXPECT_TRUE(findControl<QLabel>(w, "LabelResult")->autoFillBackground()) << "a label with its own colour keeps it";
    EXPECT_EQ(windowColour(findControl<QLabel>(w, "LabelResult")), resultBack);
    EXPECT_FALSE(w.printChanges.empty());

    // restorePrint undoes only the recorded changes and empties the list. Widgets that were hidden
    // before printing, such as LabelConnection, stay hidden.
    w.restorePrint();
    EXPECT_TRUE(w.printChanges.empty());
    EXPECT_FALSE(findControl<QGroupBox>(w, "GroupBoxToolBar")->isHidden());
    EXPECT_FALSE(findControl<QCheckBox>(w, "CheckBoxProgHned")->isHidden());
    EXPECT_FALSE(findControl<app::UpDown>(w, "UpDownBaseAdv")->isHidden());
    EXPECT_FALSE(findControl<QPushButton>(w, "ButtonTestIgn1")->isHidden());
    EXPECT_TRUE(findControl<QLabel>(w, "LabelConnection")->isHidden()) << "what was hidden stays hidden";
    EXPECT_TRUE(findControl<app::Gauge>(w, "CGaugeProgram")->isHidden());
    EXPECT_EQ(w.curveEditor->view.printing, 0);
    EXPECT_EQ(windowColour(w.client), face);
    EXPECT_EQ(windowColour(findControl<QCheckBox>(w, "CheckBoxZakazCteni")), face);
    EXPECT_TRUE(findControl<QLabel>(w, "LabelRpm")->autoFillBackground());
}

TEST_F(PrintTest, ClassCodesFollowTheControls)
{
    auto& w = open();
    // Each control is paired with the print class code that printKind must give it; one control of
    // each kind is listed.
    const struct {
        QWidget* control;
        int kind;
    } cases[] = {{findControl<QLabel>(w, "LabelRpm"), app::PrintLabel},           {findControl<app::UpDown>(w, "UpDownBaseAdv"), app::PrintUpDown},
                 {findControl<app::RadioGroup>(w, "RadioGroupPolarita"), app::PrintRadioGroup}, {findControl<QCheckBox>(w, "CheckBoxZakazCteni"), app::PrintCheckBox},
                 {findControl<QComboBox>(w, "ComboBoxBike"), app::PrintComboBox},     {findControl<QPushButton>(w, "ButtonRead"), app::PrintButton},
                 {findControl<QGroupBox>(w, "GroupBoxLimiters"), app::PrintGroupBox}, {w.curveEditor, app::PrintTab},
                 {findControl<app::Gauge>(w, "CGaugeRpm"), app::PrintGauge},           {findControl<QLineEdit>(w, "EditBaseAdv"), app::PrintEdit},
                 {findControl<QToolButton>(w, "SpeedButtonPrint"), app::PrintSpeedButton}};
    for (const auto& c : cases)
        EXPECT_EQ(app::printKind(c.control), c.kind) << c.control->objectName().toStdString();
}

TEST_F(PrintTest, CancelledPrinterChoiceChangesNothing)
{
    auto& w = open();
    // A printer choice that returns false cancels the print before anything is changed.
    w.hooks.choosePrinter = [](QPrinter&) { return false; };
    findControl<QAction>(w, "MenuPrint")->trigger();
    EXPECT_FALSE(findControl<QGroupBox>(w, "GroupBoxToolBar")->isHidden());
    EXPECT_TRUE(w.printChanges.empty());
}

TEST_F(PrintTest, PrintsTheWindowOnWhiteScaledToAPdfPage)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    auto& w = open();
    const lang::LangText message{"###Failed##Fehler##Chyba"};
    w.showMessage(2, &message, 5000, 0x000000, 0x0000FF, 1);
    const QString pdf = QString::fromStdString((dir / "settings.pdf").string());
    // The hook sends the output to a PDF file instead of a printer and accepts the choice.
    w.hooks.choosePrinter = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    findControl<QToolButton>(w, "SpeedButtonPrint")->click();
    // Once the click returns, printing has finished and every print change is already undone.
    EXPECT_TRUE(w.printChanges.empty());
    EXPECT_FALSE(findControl<QGroupBox>(w, "GroupBoxToolBar")->isHidden());

    const QString prefix = QString::fromStdString((dir / "page").string());
    // Only the first page is rendered, at 60 dpi, to a single file named prefix.png.
    ASSERT_EQ(QProcess::execute(pdftoppm, {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", pdf, prefix}), 0);
    QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    const QColor face = QApplication::palette().color(QPalette::Window);
    int red = 0, grey = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as red when red is above 200 and green and blue are both below 60.
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            // A pixel counts as grey when each channel is within 4 of the face colour.
            grey += std::abs(c.red() - face.red()) < 4 && std::abs(c.green() - face.green()) < 4 &&
                    std::abs(c.blue() - face.blue()) < 4;
            dark += c.lightness() < 100;
        }
    // The limits are fractions of the page: dark pixels above 0.1 %, grey pixels below 20 %.
    const int all = page.width() * page.height();
    EXPECT_GT(red, 20) << "the red result label keeps its colour";
    EXPECT_GT(dark, all / 1000) << "texts and frames are printed";
    EXPECT_LT(grey, all / 5) << "the grey window background is white in print";
}

}  // namespace
