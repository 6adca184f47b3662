#pragma once
// The reader of game.xml: garden types, gardens, plants, animals and decor.
#include "data/AnimalDef.h"
#include "data/DecorDef.h"
#include "data/GardenDef.h"
#include "data/GardenTypeDef.h"
#include "data/NameTable.h"
#include "data/Parser.h"
#include "data/PlantDef.h"

#include <string>
#include <vector>

// Filled once on the loading thread, read afterwards; a missing name gives
// a default record.
extern NameTable<GardenTypeDef> gGardenTypeDefs;
extern NameTable<GardenDef> gGardenDefs;
extern NameTable<PlantDef> gPlantDefs;
extern NameTable<AnimalDef> gAnimalDefs;
extern NameTable<DecorDef> gDecorDefs;
// The playable gardens in file order, each once.
extern std::vector<std::string> gPlayableGardens;

class GameStats : public Parser {
public:
    GameStats();
    void StartElement(const std::string& name) override;

    GardenTypeDef* mCurrentGardenType = nullptr;
    GardenDef* mCurrentGarden = nullptr;
    AnimalDef* mCurrentAnimal = nullptr;
    DecorDef* mCurrentDecor = nullptr;

private:
    // The values of "flower1", "flower2", ... minus 1, up to the first missing one.
    std::vector<int> ReadFlowers();
    void ReportBad(const std::string& what);
};
