/*
 * Holds the details of one purchase in memory as a plain record that callers fill field by field
 * or replace whole. The setters only store: they check nothing and raise no channel, so a reader
 * sees whatever was written last. Values of an earlier purchase stay until they are overwritten or
 * ResetData is called.
 */
#pragma once
// The last purchase, shared by the business analytics objects and the purchase report.
// Nothing is saved; the values live until the app ends.

#include <optional>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/json/Record.h"

namespace analytics {

// An unset optional means the value was not supplied, which differs from an empty string. The
// amount has no such state: 0 stands both for unset and for a real zero.
struct PurchaseInfoData {
    std::optional<std::string> currency;
    double amount = 0;
    std::optional<std::string> itemType;
    std::optional<std::string> itemId;
    std::optional<std::string> itemName;
    std::optional<std::string> cardType;
    std::optional<std::string> transactionId;
    // Names each field of the struct; a new field has to be added here too if it is to belong to
    // the record.
    CHROMA_RECORD(PurchaseInfoData, currency, amount, itemType, itemId, itemName, cardType, transactionId)
};

class PurchaseInfo : public engine::DataAsset {
public:
    PurchaseInfoData purchaseInfoData;

    // Refers to the live data, so later setter calls show through it; copy it to keep a snapshot.
    const PurchaseInfoData& InfoData() const { return purchaseInfoData; }
    // Replaces the whole record: a field left unset in the argument becomes unset here and does
    // not keep its earlier value.
    void SetInfoData(PurchaseInfoData data) { purchaseInfoData = std::move(data); }
    const std::optional<std::string>& Currency() const { return purchaseInfoData.currency; }
    void SetCurrency(std::optional<std::string> v) { purchaseInfoData.currency = std::move(v); }
    double Amount() const { return purchaseInfoData.amount; }
    void SetAmount(double v) { purchaseInfoData.amount = v; }
    const std::optional<std::string>& ItemType() const { return purchaseInfoData.itemType; }
    void SetItemType(std::optional<std::string> v) { purchaseInfoData.itemType = std::move(v); }
    const std::optional<std::string>& ItemId() const { return purchaseInfoData.itemId; }
    void SetItemId(std::optional<std::string> v) { purchaseInfoData.itemId = std::move(v); }
    const std::optional<std::string>& ItemName() const { return purchaseInfoData.itemName; }
    void SetItemName(std::optional<std::string> v) { purchaseInfoData.itemName = std::move(v); }
    const std::optional<std::string>& CardType() const { return purchaseInfoData.cardType; }
    void SetCardType(std::optional<std::string> v) { purchaseInfoData.cardType = std::move(v); }
    const std::optional<std::string>& TransactionId() const { return purchaseInfoData.transactionId; }
    void SetTransactionId(std::optional<std::string> v) { purchaseInfoData.transactionId = std::move(v); }

    // Returns to the defaults, with the strings unset and the amount 0, so that nothing of one
    // purchase leaks into the next.
    void ResetData() { purchaseInfoData = PurchaseInfoData{}; }
};

// A business event's values in whole units of the smallest coin (no users in the game).
class BusinessEventData {
public:
    const std::string& Currency() const { return currency; }
    void SetCurrency(std::string v) { currency = std::move(v); }
    // An integer, unlike the double in PurchaseInfoData; nothing in this class converts between
    // the two.
    int Amount() const { return amount; }
    void SetAmount(int v) { amount = v; }
    const std::string& ItemType() const { return itemType; }
    void SetItemType(std::string v) { itemType = std::move(v); }
    const std::string& ItemId() const { return itemId; }
    void SetItemId(std::string v) { itemId = std::move(v); }
    const std::string& CardType() const { return cardType; }
    void SetCardType(std::string v) { cardType = std::move(v); }
    const std::string& TransactionId() const { return transactionId; }
    void SetTransactionId(std::string v) { transactionId = std::move(v); }

    std::string currency;
    int amount = 0;
    std::string itemType;
    std::string itemId;
    std::string cardType;
    std::string transactionId;
    CHROMA_RECORD(BusinessEventData, currency, amount, itemType, itemId, cardType, transactionId)
};

}  // namespace analytics
