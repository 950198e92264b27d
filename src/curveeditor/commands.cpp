// The numbered commands that change the model; the clipboard commands (copy, copy table, paste, copy graph)
// belong to the clipboard exchange, not here.

#include "curveeditor/commandcodes.h"
#include "curveeditor/model.h"

namespace curveeditor {
// Returns false only when no sheet is selected or the command is unknown; every handled command
// returns true, even when its guard leaves the model unchanged.
bool TabModel::RunCommand(int command, int argument)
{
    if (!sheet)
        return false;
    CSheet& s = *sheet;
    switch (command) {
    case CmdIncrement:
    case CmdDecrement:
        Increment(command == CmdIncrement ? 1 : -1);
        return true;
    case CmdViewTable:
    case CmdView2D:
    case CmdView3D:
        // Table, 2D and 3D map to the bits 1, 2 and 4.
        requestedView = 1 << (command - CmdViewTable);
        dirty |= DirtyView | DirtyRelayout | DirtyRepaint;
        return true;
    case CmdEditableX:
    case CmdEditableY:
    case CmdEditableZ:
        // X, Y and Z map to the masks 1, 2 and 4, and a nonzero argument makes the axis editable.
        // Reselecting the current sheet commits any edit and relays out, and it also sets previous
        // to the current sheet.
        s.axis(1 << (command - CmdEditableX)).editable = argument != 0;
        SelectSheet(current);
        dirty |= DirtyRepaint;
        return true;
    case CmdOnlyX:
    case CmdOnlyY:
    case CmdBoth: {
        // The axis shown whole must not be always sliced, the sliced one not never.
        const bool xWhole = s.x.sliceMode != SliceMode::Always, yWhole = s.y.sliceMode != SliceMode::Always;
        // On the curve sheets (X never sliced, Y always sliced) only Only X passes: Only Y needs X
        // to be sliceable, and Both needs Y shown whole.
        const bool allowed = command == CmdOnlyX   ? xWhole && s.y.sliceMode != SliceMode::Never
                             : command == CmdOnlyY ? s.x.sliceMode != SliceMode::Never && yWhole
                                                   : xWhole && yWhole;
        if (allowed) {
            // The change sits between a call with BeginKey and one naming all axes, as with the
            // sheet switch and the position choice below.
            Change(0, BeginKey);
            s.x.sliced = command == CmdOnlyY;
            s.y.sliced = command == CmdOnlyX;
            SelectSheet(current);
            Change(AxisAll, 0);
        }
        return true;
    }
    case CmdPresetTop:
    case CmdPresetTop + 1:
    case CmdPresetIso2:
        // Commands 16, 17 and 18 pick presets 0, 1 and 2.
        SetAngles(Presets3D[std::size_t(command - CmdPresetTop)]);
        dirty |= DirtyRepaint;
        return true;
    case CmdSwitchSheet:
        Change(0, BeginKey);
        s.enabled = !s.enabled;
        Change(AxisAll, 0);
        dirty |= DirtyRepaint;
        return true;
    case CmdPositionBeginning:
    case CmdPositionBeginning + 1:
    case CmdPositionEnd:
        // Choices run from 0 to 2, and repeating the current choice records no change.
        if (positionChoice != command - CmdPositionBeginning) {
            Change(0, BeginKey);
            positionChoice = command - CmdPositionBeginning;
            Change(AxisAll, 0);
        }
        return true;
    case CmdAddColumn:
    case CmdRemoveColumn:
        // The column count changes, so the selection is cleared and the frame is marked for
        // redrawing.
        if (command == CmdAddColumn)
            InsertAt(true, s.x.count);
        else
            RemoveAt(true, s.x.count - 1);
        s.sel.Clear();
        dirty |= DirtyFrame | DirtyRepaint;
        return true;
    case CmdInterpolate:
        Interpolate();
        return true;
    case CmdScrollX:
    case CmdScrollY:
        (command == CmdScrollX ? s.x : s.y).scrollPos = argument;
        Relayout();
        spin.shown = 0;
        dirty |= DirtyRepaint;
        return true;
    default:
        return false;
    }
}

// Each angle is wrapped first, so angles that are unchanged after wrapping set no dirty flags.
void TabModel::SetAngles(Angles3D angles)
{
    angles = {WrapAngle(angles.x), WrapAngle(angles.xy), WrapAngle(angles.xyz)};
    if (angles == graph.angles)
        return;
    graph.angles = angles;
    dirty |= DirtyRelayout | DirtyRepaint;
}

}  // namespace curveeditor
