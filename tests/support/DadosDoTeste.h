#pragma once
// Rows a test lays down itself through the record API (its data, or the record API under test),
// apart from the operations of the code it tests: a short transaction of the test's, declared
// over each module it names while the scope lasts.
//
//     vk::test::DadosDoTeste dados{aplicativo.get(), receber.get()};
//     aplicativo->INSERTFILE(...);
//     ASSERT_TRUE(aplicativo->dtmCommit());
#include <data/TransacaoCurta.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace vk::test {

class DadosDoTeste {
public:
    DadosDoTeste(std::initializer_list<RecordApi*> modulos)
    {
        for (RecordApi* m : modulos)
            if (m) m_declaradas.push_back(std::make_unique<TransacaoCurta>(*m, "dados do teste"));
    }

private:
    std::vector<std::unique_ptr<TransacaoCurta>> m_declaradas;
};

} // namespace vk::test
