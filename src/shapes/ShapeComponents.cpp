/*
 * Describes the three shape components to the global registry, tying string names to member
 * pointers. The store contributes just its record array, while the shape and the importer also
 * expose methods that can be reached by name. A function-local flag keeps a repeated call from
 * adding the types again.
 */
#include "shapes/ShapeComponents.h"

#include "engine/Reflection.h"
#include "shapes/MySvg.h"
#include "shapes/MySvgImporter.h"
#include "shapes/SVGTest.h"

void registerShapeComponents() {
    static bool done = false;
    if (done) return;
    // Set before the first add, so a nested call during registration would return at once.
    done = true;
    auto& reg = engine::ComponentRegistry::global();
    // The elements need no entries here, since SVGTest::Data lists its own fields in
    // describeFields.
    reg.add<SVGTest>("SVGTest").field("dtArr", &SVGTest::dtArr);
    reg.add<MySvg>("MySvg")
        .field("index", &MySvg::index)
        .field("parent", &MySvg::parent)
        .field("isInited", &MySvg::isInited)
        .field("svgTest", &MySvg::svgTest)
        .field("settings", &MySvg::settings)
        .field("Groups", &MySvg::Groups)
        .field("children", &MySvg::children)
        .field("pm2D", &MySvg::pm2D)
        .field("isShow", &MySvg::isShow)
        .method("Import", &MySvg::Import)
        .method("CreateLastObject", &MySvg::CreateLastObject)
        .method("ChangeColor", &MySvg::ChangeColor)
        .method("DeleteChildren", &MySvg::DeleteChildren)
        .method("OnValidate", &MySvg::OnValidate);
    // The strings are separate from the C++ identifiers, so renaming a member does not rename its
    // entry; whatever looks it up by name depends on the string staying the same. Every data
    // member of the importer is listed, while CheckPicture, ColorSimilar and onAwake are left out
    // and stay reachable from C++ alone.
    reg.add<MySvgImporter>("MySvgImporter")
        .field("pos", &MySvgImporter::pos)
        .field("flip", &MySvgImporter::flip)
        .field("isShow", &MySvgImporter::isShow)
        .field("svgTest", &MySvgImporter::svgTest)
        .field("scaler", &MySvgImporter::scaler)
        .field("defaultMat", &MySvgImporter::defaultMat)
        .field("matIntListPair", &MySvgImporter::matIntListPair)
        .field("settings", &MySvgImporter::settings)
        .field("pm2D", &MySvgImporter::pm2D)
        .field("roots", &MySvgImporter::roots)
        .field("svgs", &MySvgImporter::svgs)
        .field("ObjectPositions", &MySvgImporter::ObjectPositions)
        .field("Groups", &MySvgImporter::Groups)
        .method("SetGroup", &MySvgImporter::SetGroup)
        .method("ImportSVG", &MySvgImporter::ImportSVG)
        .method("Import", &MySvgImporter::Import)
        .method("DeleteChildren", &MySvgImporter::DeleteChildren)
        .method("GroupSvgDataByColor", &MySvgImporter::GroupSvgDataByColor)
        .method("SaveMaterials", &MySvgImporter::SaveMaterials)
        .method("ChangePos", &MySvgImporter::ChangePos)
        .method("Flip", &MySvgImporter::Flip)
        .method("SavePosition", &MySvgImporter::SavePosition)
        .method("OnValidate", &MySvgImporter::OnValidate);
}
