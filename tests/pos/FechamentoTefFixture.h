#pragma once
// The close of a counter sale paid by card through TEF: the counter on the printer simulator with
// the card-payment test support (the fake TEF manager on the test's clock), the workstation's
// TEF switched on for the kinds a test names and its selector the counter's. The counter's wiring
// is the program's: the pending check asks whether a document is a stored sale, and a stored sale
// whose payment was undone is reversed by the cash desk's cancellation.
#include "FechamentoFixture.h"

#include <tests/devices/TefTeste.h>

#include <pos/cashdesk/EstornoVenda.h>

namespace vk::test {

class FechamentoTefFixture : public TefTesteSobre<FechamentoFixture> {
protected:
    void SetUp() override
    {
        TefTesteSobre::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        vk::tef::vendaGravadaHook = [this](const QString& documento) { return TfrmFrenteBD::vendaGravadaNoBanco(contexto(), documento); };
        TfrmFrenteBD::estornaVendaGravada = [](const Contexto& ctx, int cupom, int caixa, const QDate& data, const QString& tipo) {
            return vk::caixa::estornaVendaGravada(ctx, *frmFuncoesAplicativo, {cupom, caixa, data}, tipo);
        };
    }
    void TearDown() override
    {
        form.reset();
        frmTEFSelect = nullptr;
        TfrmFrenteBD::estornaVendaGravada = nullptr;
        TefTesteSobre::TearDown();
    }

    // TEF on for the kinds given ("PIX + Sitef" too when asked); the counter uses its selector.
    void ligaTefNaFrente(const QStringList& tipos, bool pixSitef = false)
    {
        ligaTef(tipos);
        if (pixSitef) {
            sql(QStringLiteral("UPDATE CONFIGTEF SET COD_FORMA_PRZ = 'T'"));
            aplicativo->AtivaConfiguracaoTEF();
        }
        frmTEFSelect = seletor.get();
    }

    // Two items (20.00) on the receipt and the payment panel open with the forms and amounts.
    void vendeComFormas(int forma1, const vk::Decimal& valor1, int forma2 = -1, const vk::Decimal& valor2 = {})
    {
        vendeDoisItens();
        form->VistaPrazo1Click();
        form->comboForma->setCurrentIndex(forma1);
        form->mostraValor(form->edtVlrPago1, valor1);
        if (forma2 >= 0) {
            form->comboForma2->setCurrentIndex(forma2);
            form->mostraValor(form->edtVlrPago2, valor2);
        }
    }

    int cuponsGravados() { return valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(); }
};

} // namespace vk::test
