#pragma once
// An operation that runs a list of operations one after another or all at once and completes
// when it has counted as many completions as it has operations. Sequences nest.

#include <vector>

#include "platform/engine/Object.h"
#include "startup/operations/BaseOperationBehaviour.h"

namespace startup {

enum class SequenceType { Consecutive = 0, Simultaneous = 1 };

class OperationSequence : public BaseOperationBehaviour {
public:
    // Scene data: at least one operation, in the order they run.
    std::vector<engine::Ref<BaseOperationBehaviour>> operations;
    SequenceType sequenceType = SequenceType::Consecutive;

    void Init() override;
    void Begin() override;
    // Stops listening to the operations; the sequence then never completes.
    void Kill();
    void OnDestroy() override { Kill(); }

    int CurrentOperationIndex() const { return _currentOperationIndex; }

protected:
    // Consecutive: the running operation; in both modes the completions counted so far.
    int _currentOperationIndex = 0;

private:
    struct Subscription {
        engine::Ref<BaseOperationBehaviour> operation;
        int id;
    };
    void ForwardSequence();
    void BeginAt(int index);
    void Subscribe();

    std::vector<Subscription> _subscriptions;
};

}  // namespace startup
