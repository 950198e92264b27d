/*
 * Builds the modal About dialog: a fixed white 342×420 window with a painted logo, fixed contact
 * labels, the build date and time, and the program version. It is closed by clicking an "OK"
 * label. The constructor creates and places every widget, then calls FormCreate, which fills in
 * the date, time and version texts and centres the dialog on the primary screen. Mouse releases on
 * the OK label reach the dialog through its event filter, which calls Button1Click. The main
 * form's About menu item builds the dialog on the stack, gives it a title in the current language
 * and shows it with showModal.
 */
#include "app/about.h"
#include "app/controls.h"

#include <QDate>
#include <QEvent>
#include <QLocale>  // the C locale reads the compiler's English month names
#include <QGuiApplication>
#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include "app/mainform.h"
#include "app/modal.h"
#include "lang/langtext.h"
#include "util/buildstamp.h"

namespace app {
namespace {

// Shown by FormCreate as "Version - 109".
constexpr int kProgramVersion = 109;

// Creates a child label that the dialog owns through Qt's parent chain. It sets a fixed geometry,
// a pixel-sized font from pixelFont and an explicit black text colour, so the text does not take
// the colour of the palette it inherits.
QLabel* aboutLabel(QWidget* parent, const char* name, int x, int y, int w, int h, int pixels, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, y, w, h);
    label->setFont(pixelFont(pixels));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

// The maker's logo, drawn rather than loaded: a framed name plate.
QPixmap makerLogo()
{
    // The pixmap is 161×81, the same size as Image1's geometry in the constructor, so the logo
    // fills its label exactly.
    QPixmap logo(161, 81);
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x30, 0x80), 3));
    // The frame is inset by 2 px. With the 3-px pen its outer edge lies half a pixel inside the
    // pixmap, so no stroke is clipped.
    p.drawRoundedRect(QRectF(2, 2, 157, 77), 10, 10);
    // The largest size at which the name fits inside the frame.
    QFont font = pixelFont(30, true);
    // The font shrinks one pixel at a time from 30 px until the name is at most 141 px wide (161
    // minus 10 px on each side). It stops at 8 px even if the name is still wider.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(QStringLiteral("KORVELAN")) > 141)
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(QColor(0xC0, 0x10, 0x10));
    p.drawText(QRect(0, 0, 161, 81), Qt::AlignCenter, QStringLiteral("KORVELAN"));
    return logo;
}

}  // namespace

// Thin wrappers around the build stamp; FormCreate reads both through them.
const char* buildDateText() { return util::buildDate(); }
const char* buildTimeText() { return util::buildTime(); }

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setModal(true);
    setFixedSize(342, 420);
    // Without auto-fill the white Window colour set below would not be painted behind the labels.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(32, 72, 161, 81);
    Image1->setPixmap(makerLogo());
    Label2 = aboutLabel(this, "Label2", 32, 180, 290, 20, 16, QStringLiteral("Korvelan"));
    Label3 = aboutLabel(this, "Label3", 32, 205, 290, 20, 16, QStringLiteral("1 Example Street"));
    Label4 = aboutLabel(this, "Label4", 32, 230, 290, 20, 16, QStringLiteral("Example Town"));
    Label5 = aboutLabel(this, "Label5", 32, 255, 290, 20, 16, QStringLiteral("(contact lines of the maker)"));
    Label9 = aboutLabel(this, "Label9", 32, 291, 290, 20, 16, QStringLiteral("e-mail: info@korvelan.example"));
    Label10 = aboutLabel(this, "Label10", 32, 316, 290, 20, 16, QStringLiteral("www.korvelan.example"));
    LabelDate = aboutLabel(this, "LabelDate", 32, 350, 100, 13, 11, QString());
    LabelTime = aboutLabel(this, "LabelTime", 32, 370, 100, 13, 11, QString());
    // This label serves as the dialog's OK button. The cursor and event filter below make it
    // clickable.
    LabelExit = aboutLabel(this, "LabelExit", 272, 368, 35, 29, 23, QStringLiteral("OK"));
    LabelRsKey = aboutLabel(this, "LabelRsKey", 32, 391, 100, 13, 11, QString());
    LabelExit->setCursor(Qt::PointingHandCursor);
    LabelExit->installEventFilter(this);
    // Must run after the labels exist, because it writes LabelDate, LabelTime and LabelRsKey.
    FormCreate();
}

void TFormAbout::FormCreate()
{
    // The build date in the words of the window's language ("Dec 11 2026" in English).
    const QDate built = QLocale::c().toDate(QString::fromLatin1(buildDateText()).simplified(), QStringLiteral("MMM d yyyy"));
    const int language = lang::currentLanguage();
    // English, or a date that did not parse, shows the raw build text. German uses "dd.MM.yyyy";
    // every other language uses "d. M. yyyy".
    LabelDate->setText(language == lang::English || !built.isValid() ? QString::fromLatin1(buildDateText())
                       : language == lang::German            ? built.toString(QStringLiteral("dd.MM.yyyy"))
                                                             : built.toString(QStringLiteral("d. M. yyyy")));
    LabelTime->setText(QString::fromLatin1(buildTimeText()));
    LabelRsKey->setText(QStringLiteral("Version - %1").arg(kProgramVersion));
    // primaryScreen() can return null when there is no screen; the dialog then keeps its default
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the screen's size. On a 1920×1080 screen: x = 960 − 171 = 789, y = 540 − 210
        // = 330.
        move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    }
}

bool TFormAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only a button release on LabelExit closes the dialog. Returning true consumes the event, so
    // the label never sees it.
    if (watched == LabelExit && event->type() == QEvent::MouseButtonRelease) {
        Button1Click();
        return true;
    }
    // All other events and objects go through QDialog's normal filtering.
    return QDialog::eventFilter(watched, event);
}

void TMainForm::MenuAboutClick()
{
    // Holds the caption for each language. pick() returns the text for the current language.
    static const lang::LangText kCaption{
        "###About TAVRIN-X##Über Programm TAVRIN-X##O programu TAVRIN-X"};
    // The dialog lives on the stack until showModal returns, so the modal loop must finish inside
    // this method.
    TFormAbout about(this);
    const std::string_view caption = kCaption.pick();
    // The view is converted with its explicit length, so it does not need a terminating null.
    about.setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
    showModal(*this, about);
}

}  // namespace app
