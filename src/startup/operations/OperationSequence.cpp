/*
 * Listens to the completion of its operations and counts them. In consecutive mode each completion
 * also begins the next operation; in simultaneous mode all begin together and completions only
 * move the count. The last one ends the listening and completes the sequence itself.
 */
#include "startup/operations/OperationSequence.h"

#include "platform/engine/Log.h"

namespace startup {

void OperationSequence::Init() {
    for (auto& operation : operations)
        if (auto* op = operation.Get()) op->Init();
}

void OperationSequence::Begin() {
    BaseOperationBehaviour::Begin();
    if (operations.empty()) {
        engine::Log::Error("Operation sequence " + Name() + " has no operations");
        return;
    }
    // Listeners and index must be ready before the first operation begins, because one that
    // completes inside its Begin calls ForwardSequence immediately.
    Subscribe();
    _currentOperationIndex = 0;
    if (sequenceType == SequenceType::Simultaneous) {
        for (int i = 0; i < static_cast<int>(operations.size()); ++i) BeginAt(i);
    } else {
        BeginAt(0);
    }
}

void OperationSequence::Kill() {
    for (auto& s : _subscriptions)
        if (auto* op = s.operation.Get()) op->onComplete.RemoveListener(s.id);
    _subscriptions.clear();
}

void OperationSequence::Subscribe() {
    Kill();  // a second Begin restarts the count instead of counting every completion twice
    // Looked up again at each completion, so a listener that outlives the sequence does nothing.
    engine::Ref<OperationSequence> self(this);
    for (auto& operation : operations) {
        auto* op = operation.Get();
        if (!op) continue;
        int id = op->onComplete.AddListener([self] {
            if (auto* sequence = self.Get()) sequence->ForwardSequence();
        });
        _subscriptions.push_back({operation, id});
    }
}

void OperationSequence::ForwardSequence() {
    // With three operations the first two completions move the index from 0 to 2; the third finds
    // 3 == 2 + 1 and finishes.
    if (static_cast<int>(operations.size()) == _currentOperationIndex + 1) {
        // Stops listening before completing, so a listener that begins this sequence again keeps
        // its new subscriptions.
        Kill();
        Complete();
        return;
    }
    ++_currentOperationIndex;
    if (sequenceType == SequenceType::Consecutive) BeginAt(_currentOperationIndex);
}

void OperationSequence::BeginAt(int index) {
    if (auto* op = operations[static_cast<size_t>(index)].Get()) {
        op->Begin();
        return;
    }
    engine::Log::Error(engine::Format("Operation {0} of sequence {1} is missing", index, Name()));
}

}  // namespace startup
