/*
 * Checks the order in which operation sequences begin and complete their operations, by having
 * operations and sequences write to one shared journal. Tests build operations with Op, group them
 * with Sequence, then begin the sequence and complete operations by hand or let them finish inside
 * their own Begin. Everything happens synchronously within those calls, so the journal can be
 * compared right after them without advancing time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/HeadlessRunner.h"
#include "startup/operations/MasterSceneOperationController.h"
#include "startup/operations/OperationSequence.h"

using engine::BuildScope;
using engine::SceneObject;
using startup::BaseOperationBehaviour;
using startup::OperationSequence;
using startup::SequenceType;

namespace {

// Records what happens to it; completes inside Begin when told to.
class RecordingOperation : public BaseOperationBehaviour {
public:
    // Set by Op before the operation is used; Begin and Complete dereference it without a check.
    std::vector<std::string>* journal = nullptr;
    bool completeOnBegin = false;
    int inits = 0;

    void Init() override { ++inits; }
    void Begin() override {
        BaseOperationBehaviour::Begin();
        journal->push_back("begin " + Name());
        // Completing here nests the next operation's Begin inside this call, which exercises a
        // sequence that advances while it is still beginning an operation.
        if (completeOnBegin) Complete();
    }
    void Complete() override {
        // Written before the base call, because the base notifies the sequence, which may begin
        // the next operation at once. Written afterwards, "complete A" would land behind "begin
        // B".
        journal->push_back("complete " + Name());
        BaseOperationBehaviour::Complete();
    }
};

struct SequenceFixture : ::testing::Test {
    engine::HeadlessRunner run;
    std::vector<std::string> journal;

    RecordingOperation* Op(const std::string& name, bool completeOnBegin = false) {
        auto* op = SceneObject::Create(name)->AddBehaviour<RecordingOperation>();
        op->journal = &journal;
        op->completeOnBegin = completeOnBegin;
        return op;
    }
    template <class T = OperationSequence>
    T* Sequence(const std::string& name, SequenceType type, std::vector<BaseOperationBehaviour*> ops) {
        BuildScope scope;  // fields are in place before a self-starting sequence wakes
        auto* sequence = SceneObject::Create(name)->AddBehaviour<T>();
        sequence->sequenceType = type;
        for (auto* op : ops) sequence->operations.emplace_back(op);
        // The name is captured by value, since the listener runs long after this function's
        // parameter is gone.
        sequence->onBegin.AddListener([this, name] { journal.push_back("begin " + name); });
        sequence->onComplete.AddListener([this, name] { journal.push_back("complete " + name); });
        return sequence;
    }
    using Journal = std::vector<std::string>;
};

TEST_F(SequenceFixture, ConsecutiveOperationsThatFinishAtOnceAllRunInsideBegin) {
    auto* seq = Sequence("Seq", SequenceType::Consecutive, {Op("A", true), Op("B", true), Op("C", true)});
    seq->Init();
    seq->Begin();
    EXPECT_EQ(journal, (Journal{"begin Seq", "begin A", "complete A", "begin B", "complete B", "begin C",
                                "complete C", "complete Seq"}));
    EXPECT_TRUE(run.Logs().Contains("Operation begin B"));
    EXPECT_TRUE(run.Logs().Contains("Operation complete Seq"));
}

TEST_F(SequenceFixture, ConsecutiveWaitsForEachOperationInTurn) {
    auto* a = Op("A");
    auto* b = Op("B");
    auto* seq = Sequence("Seq", SequenceType::Consecutive, {a, b});
    seq->Begin();
    EXPECT_EQ(journal, (Journal{"begin Seq", "begin A"}));
    b->Complete();  // out of turn: counted, and the next in the list begins
    EXPECT_EQ(journal.back(), "begin B");
    // The index follows the number of completions, not which operation reported: one completion
    // gives index 1, which is b, so b begins although it has already completed once.
    EXPECT_EQ(seq->CurrentOperationIndex(), 1);
    // This is the second completion of two, so the sequence ends without b completing again after
    // its begin.
    a->Complete();
    EXPECT_EQ(journal.back(), "complete Seq");
}

TEST_F(SequenceFixture, SimultaneousBeginsAllAndCompletesAtTheNthCompletionFromAnyOperation) {
    auto* a = Op("A");
    auto* seq = Sequence("Seq", SequenceType::Simultaneous, {a, Op("B"), Op("C")});
    seq->Begin();
    EXPECT_EQ(journal, (Journal{"begin Seq", "begin A", "begin B", "begin C"}));
    // Three completions from the same operation add up to 3 of 3, although B and C never finish.
    // After the second the count is 2, so the sequence must still be open.
    a->Complete();
    a->Complete();
    EXPECT_NE(journal.back(), "complete Seq");
    a->Complete();
    EXPECT_EQ(journal.back(), "complete Seq");
    a->Complete();  // unsubscribed: no second completion of the sequence
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "complete Seq"), 1);
}

TEST_F(SequenceFixture, NestedSequenceHoldsTheOuterOneUntilItsOwnOperationsAreDone) {
    auto* x = Op("X");
    auto* y = Op("Y");
    auto* inner = Sequence("Inner", SequenceType::Consecutive, {x, y});
    auto* z = Op("Z", true);
    // The inner sequence is itself an operation, so the outer one waits for its completion like
    // any other.
    auto* outer = Sequence("Outer", SequenceType::Consecutive, {inner, z});
    outer->Init();
    EXPECT_EQ(x->inits + y->inits + z->inits, 3);  // Init reaches through the inner sequence
    outer->Begin();
    x->Complete();
    // After X the inner sequence stands at 1 of 2, so it has not reported to the outer one and Z
    // must not have begun.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "begin Z"), 0);
    // This one call finishes Inner, begins Z, which completes at once, and so finishes Outer too.
    y->Complete();
    EXPECT_EQ(journal, (Journal{"begin Outer", "begin Inner", "begin X", "complete X", "begin Y", "complete Y",
                                "complete Inner", "begin Z", "complete Z", "complete Outer"}));
}

TEST_F(SequenceFixture, BeginningAgainRestartsTheCountInsteadOfDoublingIt) {
    auto* a = Op("A");
    auto* b = Op("B");
    auto* seq = Sequence("Seq", SequenceType::Simultaneous, {a, b});
    seq->Begin();
    a->Complete();
    // Begin has to clear the count and must not subscribe twice. With the old count kept, the next
    // completion of a would be 2 of 2; with a doubled subscription it would count twice. Either
    // way the sequence would end before b.
    seq->Begin();
    a->Complete();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "complete Seq"), 0);
    b->Complete();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "complete Seq"), 1);
}

TEST_F(SequenceFixture, KilledSequenceNeverCompletes) {
    auto* a = Op("A");
    auto* seq = Sequence("Seq", SequenceType::Consecutive, {a});
    seq->Begin();
    seq->Kill();
    a->Complete();
    // Killing the sequence does not stop the operation: a still records its own completion, but
    // nobody is subscribed to it any more.
    EXPECT_EQ(journal.back(), "complete A");
    EXPECT_EQ(a->onComplete.ListenerCount(), 0);
}

TEST_F(SequenceFixture, EmptySequenceIsReportedAndStaysIdle) {
    auto* seq = Sequence("Empty", SequenceType::Consecutive, {});
    seq->Begin();
    // An empty sequence announces its begin but not its completion, so a listener waiting for the
    // end gets no signal.
    EXPECT_EQ(journal, (Journal{"begin Empty"}));
    EXPECT_TRUE(run.Logs().Contains("Operation sequence Empty has no operations"));
}

TEST_F(SequenceFixture, DestroyedOperationStallsTheSequenceWithAnErrorAndDestroyedSequenceStopsListening) {
    auto* a = Op("A", true);
    auto* b = Op("B");
    auto* seq = Sequence("Seq", SequenceType::Consecutive, {a, b});
    // The list keeps its two entries, but the second now refers to a destroyed object. A completes
    // at once, the sequence moves on to index 1 and finds the operation gone.
    engine::DestroyImmediate(b->Owner());
    seq->Begin();
    EXPECT_TRUE(run.Logs().Contains("Operation 1 of sequence Seq is missing"));

    auto* c = Op("C");
    auto* other = Sequence("Other", SequenceType::Consecutive, {c});
    other->Begin();
    engine::DestroyImmediate(other->Owner());
    EXPECT_EQ(c->onComplete.ListenerCount(), 0);
    c->Complete();  // nothing left to forward to
}

TEST_F(SequenceFixture, MasterControllerPreparesAndBeginsItselfWhenCreated) {
    auto* a = Op("A", true);
    // Nothing here calls Init or Begin. The controller starts itself once the build scope inside
    // Sequence closes, by which time the listeners are attached, so even "begin Master" is
    // recorded.
    Sequence<startup::MasterSceneOperationController>("Master", SequenceType::Consecutive, {a});
    EXPECT_EQ(a->inits, 1);
    EXPECT_EQ(journal, (Journal{"begin Master", "begin A", "complete A", "complete Master"}));
}

}  // namespace
