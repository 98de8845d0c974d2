#pragma once
// EditorPathConfig: folders of the table authoring pipeline. Only the authoring
// tools read them; the running game finds its tables through the resource store.

#include <string_view>

namespace Vorn {

class EditorPathConfig {
  public:
    EditorPathConfig() = delete;

    // Where the exported tables live as resources.
    static constexpr std::string_view ConfigResourcesPath = "Assets/Resources/_Configs";
    // The spreadsheets the tables are made from.
    static constexpr std::string_view ExcelPath = "./Assets/Res/Config";
    // The localisation texts the string table is made from.
    static constexpr std::string_view LocalizationTxtPath = "./Assets/Res/Localization/Txt";
    // Where the exporter writes the tables.
    static constexpr std::string_view ConfigExportPath = "./Assets/_Configs";
    // The exporter's own settings asset.
    static constexpr std::string_view ExporterSettingsAsset =
        "Assets/Editor/ConfigExporterSettings.asset";
};

}  // namespace Vorn
