#pragma once
// The small registers on the test's databases: the business modules, the user-interface library
// with the program's pictures, and a register window opened on demand and shown offscreen.
#include "tests/core/FuncoesFixture.h"

#include <QCoreApplication>

#include <memory>

namespace vk::test {

template <class Janela>
class RegistrosFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    }
    void TearDown() override
    {
        form.reset();
        FuncoesFixture::TearDown();
    }
    template <class... Args>
    Janela& abre(Args&&... args)
    {
        form = std::make_unique<Janela>(std::forward<Args>(args)...);
        form->show();
        return *form;
    }
    int linhasLista() const { return form->grid->dataSetModel().rowCount(); }
    // Chooses the list row of a key.
    void vaiPara(int chave)
    {
        for (int r = 0; r < linhasLista(); ++r)
            if (form->grid->dataSetModel().value(r, form->parametros().campoChave).toInt() == chave) {
                form->grid->setCurrentRecordRow(r);
                return;
            }
        ADD_FAILURE() << "key " << chave << " not in the list";
    }

    std::unique_ptr<Janela> form;
};

} // namespace vk::test
