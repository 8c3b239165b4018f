#pragma once
// A counter on the NFC-e printer (model 231) whose fiscal console emits through the program's own
// document text writer to the emitter's stand-in, run as its own process; the items carry their
// NFC-e taxes. The emitter's answers are scripted per document.
#include "EmissorNfceTeste.h"
#include "FrenteFixture.h"

#include <fiscal/nfe/EmitenteNfe.h>

namespace vk::test {

class FrenteNfceFixture : public ComEmissorNfce<FrenteFixture> {
protected:
    inline static const QString kCnpj = QStringLiteral("11222333000181");
    inline static const QString kQr = QStringLiteral("https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=4326|2|1|1|5D3A");

    // The document's state as the emitter answers it.
    QString doEmissor(int numero, const QString& chave)
    {
        QString valor;
        return vk::nfe::Numero_do_Status(*nfe, kCnpj, chave, valor, 65, {numero, 1});
    }

    // A sale of two items: ARROZ 10.00 and two QUEIJO at 10.00, paid in the first form.
    void vende(int forma, const Decimal& pago)
    {
        abre();
        ASSERT_EQ(form->TipoDocumento, QStringLiteral("NFC-E"));
        digita(form->edtMercadorias, QStringLiteral("7891234567"));
        digita(form->edtMercadorias, QStringLiteral("123"), Qt::Key_Tab);
        digita(form->edtQuantidade, QStringLiteral("2"));
        digita(form->edtUnitario, QStringLiteral("10"));
        ASSERT_EQ(form->TotalVenda, Decimal(30));
        form->VistaPrazo1Click(); // F4: the payment panel
        ASSERT_EQ(form->Subtotal, Decimal(30));
        form->comboForma->setCurrentIndex(forma);
        form->mostraValor(form->edtVlrPago1, pago);
    }
};

} // namespace vk::test
