// Undo and redo of CCore: parameter changes and the adding and removing of
// devices. UI thread only.
#include "core/CCore.h"

#include "comm/CDevice.h"
#include "core/CUndoRedoObject.h"
#include "foundation/Messages.h"
#include "platform/CPlatformApp.h"

#include <cassert>

namespace {

// Undoing or redoing a device addition removes the device, which must not
// happen to a connected system.
bool CanApplyTop(const std::vector<std::unique_ptr<CUndoRedoObject>>& stack, bool online)
{
    if (stack.empty())
        return false;
    return !(online && stack.back()->GetKind() == CUndoRedoObject::DeviceAdded);
}

bool HoldsAddress(const CUndoRedoObject& record, const CParamAddress& address)
{
    for (const std::unique_ptr<CParamValue>& value : record.GetValues())
        if (value->GetAddress() == address)
            return true;
    return false;
}

} // namespace

void CCore::AddUndo(std::unique_ptr<CUndoRedoObject> record)
{
    assert(CPlatformApp::IsUiThread() && "AddUndo edits the undo stacks: call it on the UI thread");
    // Applying a record runs SetParamValue, whose device and link code may try
    // to record steps of their own; those are not kept.
    if (m_inUndo || m_inRedo)
        return;
    FinishRecordedStep();
    m_undoStack.push_back(std::move(record));
    m_redoStack.clear();
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::RecordUndoStep(std::unique_ptr<CUndoRedoObject> record)
{
    assert(CPlatformApp::IsUiThread() && "RecordUndoStep edits the undo stacks: call it on the UI thread");
    if (m_inUndo || m_inRedo || !record)
        return;
    FinishRecordedStep();
    m_recordedStep.recorded = record.get();
    m_undoStack.push_back(std::move(record));
    // Kept aside, not deleted: a refused change gives them back.
    m_recordedStep.displacedRedo = std::move(m_redoStack);
    m_redoStack.clear();
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::SettleRecordedStep(const CParamAddress& address, bool changed)
{
    RecordedStep& step = m_recordedStep;
    if (!changed) {
        // The change the step was recorded for changed nothing: the stacks are as they were before it, until a
        // change of its parameters is taken (the later movements of a drag whose first one was refused).
        if (step.recorded == nullptr || m_undoStack.empty() || m_undoStack.back().get() != step.recorded ||
            !HoldsAddress(*step.recorded, address))
            return;
        step.withdrawn = std::move(m_undoStack.back());
        m_undoStack.pop_back();
        step.recorded = nullptr;
        m_redoStack = std::move(step.displacedRedo);
        step.displacedRedo.clear();
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
        return;
    }
    if (step.withdrawn && HoldsAddress(*step.withdrawn, address)) {
        m_undoStack.push_back(std::move(step.withdrawn));
        m_redoStack.clear();
        PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
        FinishRecordedStep();
        return;
    }
    if (step.recorded != nullptr && HoldsAddress(*step.recorded, address))
        FinishRecordedStep();
}

void CCore::FinishRecordedStep()
{
    m_recordedStep.recorded = nullptr;
    m_recordedStep.withdrawn.reset();
    m_recordedStep.displacedRedo.clear();
}

bool CCore::CanUndo() const
{
    return CanApplyTop(m_undoStack, m_online);
}

bool CCore::CanRedo() const
{
    return CanApplyTop(m_redoStack, m_online);
}

void CCore::Undo()
{
    if (!CanUndo())
        return;
    FinishRecordedStep();
    m_inUndo = true;
    std::unique_ptr<CUndoRedoObject> record = std::move(m_undoStack.back());
    m_undoStack.pop_back();
    m_redoStack.push_back(ApplyUndoRecord(*record));
    record.reset();
    m_inUndo = false;
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE, 0, 0);
    PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED, 0, 0);
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::Redo()
{
    if (!CanRedo())
        return;
    FinishRecordedStep();
    m_inRedo = true;
    std::unique_ptr<CUndoRedoObject> record = std::move(m_redoStack.back());
    m_redoStack.pop_back();
    m_undoStack.push_back(ApplyUndoRecord(*record));
    record.reset();
    m_inRedo = false;
    PostMessageToMainWnd(WM_REFRESH_LEFT_PANE, 0, 0);
    PostMessageToMainWnd(WM_DEVICE_TILE_CHANGED, 0, 0);
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::ClearUndoRedo()
{
    // Taken out first: a removed device's record disconnects it, and nothing
    // that reaches the stacks meanwhile may find them half emptied.
    std::vector<std::unique_ptr<CUndoRedoObject>> undo;
    std::vector<std::unique_ptr<CUndoRedoObject>> redo;
    RecordedStep recorded = std::move(m_recordedStep);
    m_recordedStep = RecordedStep();
    undo.swap(m_undoStack);
    redo.swap(m_redoStack);
}

std::unique_ptr<CUndoRedoObject> CCore::ApplyUndoRecord(CUndoRedoObject& record)
{
    std::unique_ptr<CUndoRedoObject> inverse;
    switch (record.GetKind()) {
    case CUndoRedoObject::DeviceRemoved: {
        // The device goes back where it stood and into the links it was in,
        // before the insertion refreshes the linking panel; the record hands
        // it over.
        RestoreLinkMemberships(record.GetLinkMemberships());
        CDevice* device = InsertDevice(record.TakeDevice(), m_connectMode, false, record.GetPlace());
        inverse = CUndoRedoObject::DeviceAddedRecord(*device);
        break;
    }
    case CUndoRedoObject::DeviceAdded: {
        CDevice* device = record.GetDevice();
        CDevicePlace place = PlaceOfDevice(device);
        std::vector<CLinkMembership> memberships = LinkMembershipsOf(device->GetKey());
        inverse = CUndoRedoObject::DeviceRemovedRecord(RemoveDevice(device->GetKey(), false));
        inverse->SetPlace(place);
        inverse->SetLinkMemberships(std::move(memberships));
        break;
    }
    default: {
        inverse = std::make_unique<CUndoRedoObject>();
        for (const std::unique_ptr<CParamValue>& saved : record.GetValues()) {
            inverse->AddValue(std::make_unique<CParamValue>(GetParamValue(saved->GetAddress())));
            std::vector<CIntRect> dirty;
            SetParamValue(*saved, {.dirtyRects = &dirty});
        }
        break;
    }
    }
    PostMessageToMainWnd(WM_REFRESH_TOOLBAR, 0, 0);
    return inverse;
}
