#pragma once
// The upgrade's data work is structure work: a step writes on the modules' working transactions
// and keeps it with its own commit (AtualizacaoDados::commit), apart from any business
// operation. Declared as a short transaction over every module of the program while it runs.
#include <data/RecordApi.h>
#include <data/TransacaoCurta.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>

#include <memory>
#include <vector>

namespace vk::schema {

class TrabalhoDeEstrutura {
public:
    TrabalhoDeEstrutura()
    {
        for (RecordApi* m : {static_cast<RecordApi*>(dtmAplicativo), static_cast<RecordApi*>(dtmReceber),
                             static_cast<RecordApi*>(dtmNFE), static_cast<RecordApi*>(dtmGerencia)})
            if (m) m_declaradas.push_back(std::make_unique<TransacaoCurta>(*m, "atualizacao da estrutura"));
    }

private:
    std::vector<std::unique_ptr<TransacaoCurta>> m_declaradas;
};

} // namespace vk::schema
