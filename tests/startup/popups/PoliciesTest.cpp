/*
 * Checks that policy acceptance and the consent value are saved and loaded correctly, and that
 * addresses are turned into rich-text links. The policy tests need the headless runner because
 * they write records and restart; the link tests compare plain strings and need no scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "persistence/SavedObject.h"
#include "platform/engine/HeadlessRunner.h"
#include "state/Policies.h"
#include "startup/popups/PolicyPopupController.h"
#include "startup/popups/TextLink.h"

using namespace startup;

namespace {
struct PoliciesFixture : ::testing::Test {
    engine::HeadlessRunner run;
    Policies* MakePolicies() {
        auto* p = engine::Assets::Create<Policies>("Policies");
        // Loads what is stored, so a test that plants a record must save it before calling
        // MakePolicies.
        p->Init();
        return p;
    }
};

// A file holding this record, as the save system writes it.
struct DamagedPolicy : Norra::Toolbox::SavedObject<PolicyData> {
    using SavedObject::SavedObject;
};
}  // namespace

TEST_F(PoliciesFixture, FreshInstallThenAcceptSurvivesARestart) {
    Policies* policies = MakePolicies();
    EXPECT_FALSE(policies->IsAccepted());
    EXPECT_EQ(policies->HasUserConsent(), -1);
    auto* popup = engine::SceneObject::Create("PolicyPopup")->AddBehaviour<PolicyPopupController>();
    popup->policies = policies;
    int accepted = 0;
    engine::Response<> counter;
    popup->onPoliciesAccepted = engine::Assets::Create<Norra::Toolbox::GameEvent>("onPoliciesAccepted");
    // The listener refers to a local counter, so both must live until the button click has raised
    // the event.
    counter.AddListener([&] { ++accepted; });
    popup->onPoliciesAccepted->RegisterListener(&counter);
    popup->OnButtonClick();
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(popup->Owner()->ActiveSelf());

    run.Restart();
    // A new object is created after the restart, so acceptance can only come from the saved record
    // and not from memory.
    EXPECT_TRUE(MakePolicies()->IsAccepted());
}

TEST_F(PoliciesFixture, ConsentOutsideTheThreeValuesReadsAsNeverAskedWithOneWarning) {
    {
        // Uses the same record name as MakePolicies, so Init picks up this value. The braces end
        // the object's life before that load.
        DamagedPolicy file("Policies");
        file.data.hasUserConsent = 7;
        file.SaveJson();
    }
    Policies* policies = MakePolicies();
    EXPECT_EQ(policies->HasUserConsent(), -1);
    EXPECT_EQ(run.Logs().Count(engine::LogLevel::Warning), 1);
    policies->SetHasUserConsent(0);
    EXPECT_TRUE(run.Logs().Contains("HasUserConsent 0"));
}

TEST(TextLinkTest, FullAndShortLinks) {
    EXPECT_EQ(TextLink::FullLink("http://a.b/p", "Privacy Policy"),
              "<#0076B6><link=\"http://a.b/p\">Privacy Policy</link></color>");
    const std::string forty = "https://example.com/legal/terms-of-use/x";  // 40 characters
    ASSERT_EQ(forty.size(), 40u);
    // A 40-character address is shown as its first 9 characters, three dots and its last 16, 28 in
    // all; the link target keeps the full address.
    EXPECT_EQ(TextLink::ShortLink(forty), "<#0076B6><link=\"" + forty + "\">https://e...l/terms-of-use/x</link></color>");
    const std::string twentyEight = "https://example.com/legal/ab";
    ASSERT_EQ(twentyEight.size(), 28u);
    // Exactly 28 characters is still short enough to be shown whole.
    EXPECT_EQ(TextLink::ShortLink(twentyEight), TextLink::FullLink(twentyEight));
}

TEST(TextLinkTest, CheckLinksWrapsEachAddressOnceWhereItStands) {
    const std::string text = "See https://chroma.example/terms and www.chroma.example/help.\nAgain https://chroma.example/terms";
    // The first address occurs twice, so replacing by search could wrap one occurrence inside
    // another link. The full stop after "help" stays part of the link, as the address runs up to
    // the white space.
    EXPECT_EQ(TextLink::CheckLinks(text),
              "See " + TextLink::FullLink("https://chroma.example/terms") + " and " +
                  TextLink::FullLink("www.chroma.example/help.") + "\nAgain " +
                  TextLink::FullLink("https://chroma.example/terms"));
    EXPECT_EQ(TextLink::CheckLinks("no address here"), "no address here");
}
