// The curve editor's reference curve in the window: chosen in the View menu, drawn and
// compared in the editor, remembered in the settings, and never touching the edited set,
// the undo history or the congruence message.

#include <QImage>
#include <fstream>
#include <QTest>

#include "app/devicepanel.h"
#include "app/referencecurve.h"
#include "curveeditor/views/graph2d.h"
#include "curveeditor/views/reference.h"
#include "curveeditor/widget/tab.h"
#include "storage/parameterfile.h"
#include "windowfixture.h"

namespace {

using app::ReferenceCurve;

class ReferenceCurveTest : public WindowTest {
protected:
    curveeditor::TTab& editor() { return *window->curveEditor; }
    // Menu items are found by name, with the choice's number appended to MenuReferenceCurve.
    QAction* item(int choice) { return findControl<QAction>(*window, QStringLiteral("MenuReferenceCurve%1").arg(choice)); }
    // Emitting aboutToShow updates the items' texts and enabled states without opening the menu.
    void openMenu() { Q_EMIT findControl<QMenu>(*window, QStringLiteral("MenuReferenceCurve"))->aboutToShow(); }
    // Pixels of the reference's colour in the editor as the screen (and a screenshot) gets it.
    int referencePixels()
    {
        const QImage image = editor().grab().toImage();
        const QColor want = curveeditor::views::colour(curveeditor::views::ReferenceColour);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel matches when its summed channel distance from the reference colour is
                // below 40.
                count += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                             std::abs(c.blue() - want.blue()) < 40;
            }
        return count;
    }
    QPoint cellCentre(int col)
    {
        const auto& g = editor().view.table;
        // The centre of a cell in the first row, for example column 2 at cellsLeft + 2.5 cell
        // widths.
        return {int(g.cellsLeft + (col + 0.5) * g.cellWidth), int(g.cellsTop + 0.5 * g.cellHeight)};
    }
};

TEST_F(ReferenceCurveTest, OtherCurveIsDrawnComparedAndLeavesTheEditedSetAlone)
{
    app::TMainForm& w = open();
    // The window is shown so that grabbing the editor paints what the screen would show.
    w.show();
    ticks(2);
    EXPECT_TRUE(item(ReferenceCurve::None)->isChecked()) << "none until the user asks";
    EXPECT_FALSE(editor().view.reference.shown());
    EXPECT_EQ(referencePixels(), 0);

    // The set, the undo state and the congruence text are saved here so the test can show that the
    // reference changes none of them.
    const params::ParameterSet before = w.state.params;
    const bool couldUndo = w.binding().history().canUndo();
    const QString congruence = w.device().congruenceLabel()->text();
    item(ReferenceCurve::OtherCurve)->trigger();
    ticks(1);
    ASSERT_TRUE(editor().view.reference.shown());
    EXPECT_EQ(editor().view.reference.name, "Curve B");
    // With curve A edited, "other curve" is curve 1, and its advances are drawn.
    EXPECT_EQ(editor().view.reference.points.advances, curveeditor::CurveOf(w.state.params, 1).advances);
    EXPECT_GT(referencePixels(), 100) << "line, points, legend and the marks of the differing cells";

    // Curve A (10 degrees) against curve B (4 degrees): every value differs, the tooltip says by how much.
    QTest::mouseMove(&editor(), cellCentre(2));
    EXPECT_EQ(editor().toolTip(), "Reference (Curve B): 4 ° at 3 000 rpm\nThis curve: 10 ° (+6 °)");
    EXPECT_EQ(w.state.params.bytes, before.bytes);
    EXPECT_EQ(w.binding().history().canUndo(), couldUndo);
    EXPECT_EQ(w.device().congruenceLabel()->text(), congruence);

    // Choosing curve B for editing compares it with curve A.
    w.state.params[params::idx::CurveMode] = params::ModeB;
    w.binding().fillControls();
    w.binding().commitEdit();
    ticks(2);
    EXPECT_EQ(editor().view.reference.name, "Curve A");

    item(ReferenceCurve::None)->trigger();
    ticks(1);
    EXPECT_FALSE(editor().view.reference.shown());
    EXPECT_EQ(referencePixels(), 0);
}

TEST_F(ReferenceCurveTest, UnavailableChoicesSayWhyAndTheChoiceIsRemembered)
{
    app::TMainForm& w = open();
    openMenu();
    EXPECT_FALSE(item(ReferenceCurve::Unit)->isEnabled());
    EXPECT_TRUE(item(ReferenceCurve::Unit)->text().contains("no settings read from the unit yet"))
        << item(ReferenceCurve::Unit)->text().toStdString();
    EXPECT_FALSE(item(ReferenceCurve::File)->isEnabled());
    EXPECT_TRUE(item(ReferenceCurve::File)->text().contains("no file loaded or saved yet"));
    EXPECT_TRUE(item(ReferenceCurve::OwnFile)->isEnabled());

    lang::setCurrentLanguage(lang::German);
    openMenu();
    EXPECT_TRUE(item(ReferenceCurve::Unit)->text().contains("noch keine Einstellungen")) << "in the language of the moment";
    lang::setCurrentLanguage(lang::Czech);
    openMenu();
    EXPECT_TRUE(findControl<QMenu>(w, "MenuReferenceCurve")->title().contains("Referenční křivka"));
    lang::setCurrentLanguage(lang::English);

    // Unit values arrive: the remembered choice shows them.
    w.referenceCurve->choose(ReferenceCurve::Unit);
    ticks(1);
    EXPECT_FALSE(editor().view.reference.shown()) << "nothing to draw yet";
    w.state.unitParameters = w.state.params;
    // One advance differs from the edited set, so the drawn points can be told apart from it.
    w.state.unitParameters[params::idx::AdvanceA + 1] = 30;
    w.state.unitParametersValid = true;
    ticks(1);
    ASSERT_TRUE(editor().view.reference.shown());
    EXPECT_EQ(editor().view.reference.name, "Unit");
    EXPECT_EQ(editor().view.reference.points.advances[1], 30);

    // A newly opened window reads the choice back from the settings.
    window.reset();
    app::TMainForm& again = open();
    EXPECT_EQ(again.referenceCurve->choice(), ReferenceCurve::Unit);
}

TEST_F(ReferenceCurveTest, AnyFileIsReadWithoutLoadingItAndABadOneChangesNothing)
{
    app::TMainForm& w = open();
    w.show();
    // An edited curve that rises too, for the picture.
    for (int i = 0; i < params::kCurvePoints; ++i)
        w.state.params[params::idx::AdvanceA + i] = std::uint8_t(std::min(8 + 3 * i, 30));
    w.binding().fillControls();
    w.binding().commitEdit();
    params::ParameterSet other;
    params::applyPresetDefaults(other);
    // The file curve has three points, at speeds 20, 40 and 60 with 12, 18 and 24 degrees,
    // normalised before saving.
    other[params::idx::PointsA] = 3;
    for (int i = 0; i < 3; ++i) {
        other[params::idx::SpeedA + i] = std::uint8_t(20 + 20 * i);
        other[params::idx::AdvanceA + i] = std::uint8_t(12 + 6 * i);
    }
    params::normalize(other);
    ASSERT_TRUE(storage::writeParameterFile(dir / "friend.ign", other));
    std::ofstream(dir / "broken.ign") << "not a parameter file\n";
    const params::ParameterSet before = w.state.params;
    QString answer = QString::fromStdString((dir / "friend.ign").string());
    // The hook captures answer by reference, so changing answer later gives the next dialog
    // another file.
    w.hooks.fileDialog = [&](bool, const QString&) { return answer; };

    item(ReferenceCurve::OwnFile)->trigger();
    ticks(1);
    ASSERT_TRUE(editor().view.reference.shown());
    EXPECT_EQ(editor().view.reference.name, "friend.ign");
    EXPECT_EQ(editor().view.reference.points.speeds, (std::vector<int>{20, 40, 60}));
    const auto& g = editor().view.graph;
    // The reference's highest value, 24 degrees, must lie within the plot, so the value axis is
    // stretched to reach it.
    EXPECT_GE(curveeditor::views::GraphY(g, editor().model, 24, 0), g.plotTop()) << "the value axis reaches it";
    EXPECT_EQ(w.state.params.bytes, before.bytes) << "compared, not loaded";
    // The file is only read for comparison: it does not become the window's current file.
    EXPECT_TRUE(w.currentFileName.isEmpty());
    // Points at 1 000 .. 15 000 rpm against 12 .. 24 degrees from 2 000 to 6 000 rpm: the
    // first point lies below the reference's range, the third between its points.
    if (const QString shots = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"); !shots.isEmpty())
        editor().grab().save(shots + QStringLiteral("/editor-reference-curve.png"));
    QTest::mouseMove(&editor(), cellCentre(0));
    EXPECT_TRUE(editor().toolTip().contains("outside the reference's range")) << editor().toolTip().toStdString();
    QTest::mouseMove(&editor(), cellCentre(2));
    EXPECT_TRUE(editor().toolTip().contains("interpolated")) << editor().toolTip().toStdString();

    answer = QString::fromStdString((dir / "broken.ign").string());
    item(ReferenceCurve::OwnFile)->trigger();
    ticks(1);
    // A file that cannot be read brings one error box and leaves the previous reference in place.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("cannot be read as a parameter file"), std::string::npos);
    EXPECT_EQ(editor().view.reference.name, "friend.ign") << "the reference stays as it was";
}

}  // namespace
