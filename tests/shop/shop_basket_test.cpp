/*
 * Drives a basket through adding, taking away, clearing, saving and reading back, and checks both
 * its content and the order in which it tells its listeners. Two small helpers subscribe to the
 * basket: one writes what it hears into a string that is read and emptied between steps, the other
 * changes the basket or its own registration from inside the call. Line listeners are registered
 * per code and hear before those of the whole basket. Reading back tells the whole basket alone,
 * so a line listener hears nothing of it.
 */
#include "shop/basket/shop_basket.h"

#include "support/test_app.h"

namespace veltora {
namespace {

/// Writes down what a basket tells, in order: "GM-40=2" for a line, "GM-40=-" for none, "basket" for the whole.
class Listener final : public Object {
 public:
  explicit Listener(ShopBasket& basket) {
    basket.onBasketChange.Add(this, [this] { heard += "basket "; });
  }
  // Calls are labelled with the last code given here, so watching a second code would put its name
  // on the first one's lines too.
  void Watch(ShopBasket& basket, const std::string& code) {
    watched = code;
    basket.RegisterOnItemChange(code, this, &Listener::OnLine);
  }
  void OnLine(const Json& line) { heard += watched + "=" + (line.IsNull() ? "-" : line["quantity"].AsString()) + " "; }
  // Reading empties the record, so each check sees just what came since the one before. Calling it
  // without a check drops what a setup step caused.
  std::string Heard() { return std::exchange(heard, ""); }

  std::string watched;
  std::string heard;
};

TEST(ShopBasket, LinesAddUpAndGoWhenEmptiedTellingTheirListenersFirst) {
  const TestApp app;
  ShopBasket basket;
  Listener listener(basket);
  EXPECT_TRUE(basket.GetItems().IsNull());
  listener.Watch(basket, "GM-40");
  listener.Watch(basket, "GM-40");  // Registered once.

  basket.AddItem("GM-40", 1, "Motor 1.5 kW");
  basket.AddItem("GM-40", 1, "ignored");
  // A second registration that counted would give "GM-40=1 GM-40=1 basket" for the first add.
  EXPECT_EQ(listener.Heard(), "GM-40=1 basket GM-40=2 basket ");
  // The designation comes from the add that made the line; the later "ignored" changes the
  // quantity alone.
  EXPECT_EQ(basket.GetItem("GM-40")["designation"].AsString(), "Motor 1.5 kW");
  EXPECT_EQ(basket.Serialize(),
            "{\n   \"items\": {\n      \"GM-40\": {\n         \"designation\": \"Motor 1.5 kW\",\n"
            "         \"quantity\": \"2\"\n      }\n   }\n}");

  basket.RemoveItem("GM-40", 1);
  basket.RemoveItem("GM-40", 1);
  EXPECT_EQ(listener.Heard(), "GM-40=1 basket GM-40=- basket ");
  EXPECT_FALSE(basket.HasItem("GM-40"));
  // Before the first add the items are null; after the last line has gone they stay as an empty
  // object.
  EXPECT_TRUE(basket.GetItems().IsObject());
  EXPECT_EQ(basket.GetItems().Size(), 0u);

  // Taking from a code that is not there still tells; a new line may start at 0 or below.
  basket.RemoveItem("GM-40", 3);
  basket.AddItem("GM-40", -2, "");
  EXPECT_EQ(listener.Heard(), "GM-40=- basket GM-40=-2 basket ");
  EXPECT_TRUE(basket.HasItem("GM-40"));

  basket.UnregisterOnItemChange("GM-40", &listener, &Listener::OnLine);
  // The map drops a code's entry with its last listener, instead of keeping an empty list.
  EXPECT_FALSE(basket.onItemChangeMap.contains("GM-40"));
  basket.RemoveAll("GM-40");
  EXPECT_EQ(listener.Heard(), "basket ");
}

TEST(ShopBasket, ClearAndReadingBack) {
  const TestApp app;
  ShopBasket basket;
  Listener listener(basket);
  listener.Watch(basket, "A");
  basket.AddItem("A", 2, "");
  basket.AddItem("B", 1, "");
  listener.Heard();
  basket.Clear();
  // B goes without a word of its own because nobody watches it, and the whole basket is told once,
  // not once a line.
  EXPECT_EQ(listener.Heard(), "A=- basket ");
  EXPECT_FALSE(basket.HasItem("A"));
  EXPECT_FALSE(basket.HasItem("B"));
  basket.AddItem("B", 1, "");
  EXPECT_TRUE(basket.HasItem("B"));
  listener.Heard();

  // Quantities as numbers or strings; one that is no integer counts as 0.
  EXPECT_TRUE(basket.Deserialize(R"({"items": {"A": {"quantity": 3}, "B": {"quantity": "x"}}})"));
  EXPECT_EQ(listener.Heard(), "basket ");
  basket.AddItem("A", 1, "");
  basket.AddItem("B", 1, "");
  // 3 + 1 = 4, while "x" counts as 0 and gives 0 + 1 = 1.
  EXPECT_EQ(basket.GetItem("A")["quantity"].AsString(), "4");
  EXPECT_EQ(basket.GetItem("B")["quantity"].AsString(), "1");

  EXPECT_FALSE(basket.Deserialize("{not json"));
  // A failed read does not keep the old lines: the content becomes an empty object, and listeners
  // hear of that as well.
  EXPECT_EQ(basket.data, Json::Object());
  EXPECT_NE(listener.Heard().find("basket"), std::string::npos);
  // A saved line that is no object is replaced by what is added, and goes when taken from.
  EXPECT_TRUE(basket.Deserialize(R"({"items": {"A": "damaged", "B": [2], "C": null}})"));
  basket.AddItem("A", 2, "Motor");
  basket.RemoveItem("B", 1);
  basket.AddItem("C", 1, "");
  EXPECT_EQ(basket.GetItem("A")["quantity"].AsString(), "2");
  EXPECT_EQ(basket.GetItem("A")["designation"].AsString(), "Motor");
  EXPECT_FALSE(basket.HasItem("B"));
  EXPECT_EQ(basket.GetItem("C")["quantity"].AsString(), "1");
  listener.Heard();

  // Content that is not an object takes no change.
  EXPECT_TRUE(basket.Deserialize("null"));
  listener.Heard();
  basket.AddItem("A", 1, "");
  EXPECT_EQ(listener.Heard(), "");
}

TEST(ShopBasket, WrittenOutAndReadBackItHoldsTheSameLinesAndQuantitiesStopAtTheLargest) {
  const TestApp app;
  ShopBasket basket;
  const std::string designation = "Motor \"big\"\nFlange \xC3\xA9 \\ tab\t";
  basket.AddItem("GM-40/BR.x", 3, designation);
  basket.AddItem("C", 2147483647, "");
  // 2147483647 + 5 does not fit an int; the quantity stays at the largest value instead of
  // wrapping to a negative one.
  basket.AddItem("C", 5, "");
  basket.AddItem("B", -2, "");
  // The smallest int has no positive counterpart, so it cannot simply be negated and added: -2 -
  // (-2147483648) = 2147483646, which does fit.
  basket.RemoveItem("B", -2147483647 - 1);  // taking away a negative number adds
  const std::string written = basket.Serialize();

  ShopBasket other;
  Listener listener(other);
  listener.Watch(other, "B");
  EXPECT_TRUE(other.Deserialize(written));
  EXPECT_EQ(listener.Heard(), "basket ");  // the whole basket, no line
  EXPECT_EQ(other.Serialize(), written);
  EXPECT_EQ(other.GetItem("GM-40/BR.x")["designation"].AsString(), designation);
  EXPECT_EQ(other.GetItem("C")["quantity"].AsString(), "2147483647");
  EXPECT_EQ(other.GetItem("B")["quantity"].AsString(), "2147483646");
  // Taking 0 leaves 3, above zero, so the line stays.
  other.RemoveItem("GM-40/BR.x", 0);
  EXPECT_EQ(other.GetItem("GM-40/BR.x")["quantity"].AsString(), "3");
  EXPECT_FALSE(other.Deserialize(""));
  EXPECT_EQ(other.data, Json::Object());
}

TEST(ShopBasket, AQuantityCountsOnlyWhenItIsAWholeNumber) {
  const TestApp app;
  // Each expected value is the stored one plus 1: " -2 " gives -1 despite its spaces. What is no
  // whole number, or is too large for an int, counts as 0 and gives 1.
  for (const auto& [stored, expected] : std::vector<std::pair<std::string, int>>{{R"("3")", 4},
                                                                                 {"3", 4},
                                                                                 {R"(" -2 ")", -1},
                                                                                 {R"("2.5")", 1},
                                                                                 {"2.5", 1},
                                                                                 {R"("1e2")", 1},
                                                                                 {"true", 1},
                                                                                 {R"("99999999999")", 1}}) {
    ShopBasket basket;
    ASSERT_TRUE(basket.Deserialize(fmt::format(R"({{"items": {{"A": {{"quantity": {}}}}}}})", stored)));
    basket.AddItem("A", 1, "");
    EXPECT_EQ(basket.GetItem("A")["quantity"].AsString(), std::to_string(expected)) << stored;
  }
  ShopBasket basket;
  ASSERT_TRUE(basket.Deserialize(R"({"items": {"A": {"quantity": "2.5"}}})"));
  // "2.5" counts as 0, so taking 1 leaves -1 and the line goes.
  basket.RemoveItem("A", 1);
  EXPECT_FALSE(basket.HasItem("A"));
}

/// Hears its code once, then lets go of it; or, as a `clearer`, empties the basket the first time it hears.
class Restless final : public Object {
 public:
  Restless(ShopBasket& basket, std::string code, bool clearer)
      : basket(basket), code(std::move(code)), clearer(clearer) {
    // The parameter has been moved from by now, so the member of the same name must be used.
    basket.RegisterOnItemChange(this->code, this, &Restless::OnLine);
  }
  void OnLine(const Json& line) {
    heard += line.IsNull() ? "- " : line["quantity"].AsString() + " ";
    // "3 " is two characters long, so the first call clears. The nested call makes it "3 - ", four
    // long, and does not clear again.
    if (clearer && heard.size() == 2) basket.Clear();
    if (!clearer) basket.UnregisterOnItemChange(code, this, &Restless::OnLine);
  }
  ShopBasket& basket;
  std::string code;
  bool clearer;
  std::string heard;
};

TEST(ShopBasket, AListenerMayLetGoOrEmptyTheBasketWhileItIsTold) {
  const TestApp app;
  ShopBasket basket;
  Restless once(basket, "A", false), alsoOnce(basket, "B", false);
  basket.AddItem("A", 1, "");  // the code's last listener goes while its list is being told
  basket.AddItem("A", 1, "");
  // B was never in the basket, yet its listener is told: clearing goes by the codes listened to.
  // The second clear finds no listener left.
  basket.Clear();
  basket.Clear();
  EXPECT_EQ(once.heard, "1 ");
  EXPECT_EQ(alsoOnce.heard, "- ");
  EXPECT_TRUE(basket.onItemChangeMap.empty());

  Restless clearer(basket, "C", true);
  basket.AddItem("C", 3, "");
  EXPECT_EQ(clearer.heard, "3 - ");  // told of the clear from inside its own call
  // The add that was still under way must not put its line back after the clear.
  EXPECT_FALSE(basket.HasItem("C"));
}

}  // namespace
}  // namespace veltora
