#include "data/authoring/sample_components.h"

#include "engine/core/type_builder.h"

namespace veltora {

void TestLocalisation::Describe(TypeBuilder<TestLocalisation>& type) {
  type.Fields(FIELD(test1), FIELD(localizedString), FIELD(stringReferrence), FIELD(localized), FIELD(localized2),
              FIELD(localized3));
}

void TestResources::Describe(TypeBuilder<TestResources>& type) {
  type.Fields(FIELD(myField), FIELD(testResource), FIELD(testResourceFolder), FIELD(testResourceImage), FIELD(title));
}

void TestCustomArrayProperty::Describe(TypeBuilder<TestCustomArrayProperty>& type) {
  type.Fields(FIELD(arrayInt), FIELD(arrayString));
}

}  // namespace veltora
