// What a desk needs to sell, as a new installation meets it: a new workstation row sells on the
// non-fiscal receipt the program prints itself (no maker's library), a printer that cannot be
// used is told once with the setting to change, a model changed in the desk's settings is used
// without reopening the counter, and nothing is sold while no cash desk is open.
#include "FechamentoFixture.h"
#include "FrenteNfceFixture.h"

#include <pos/counter/RegrasFrente.h>

#include <data/dtmConfig.h>
#include <pos/counter/frmConfig.h>
#include <tests/devices/PortasTeste.h>

#include <QFile>
#include <QLabel>

namespace {

using vk::test::TerminalImpressora;

class FrenteImpressora : public vk::test::FechamentoFixture {
protected:
    // The program folder's vorlen.conf: the ports and, when given, where the makers' libraries are.
    void conf(const QByteArray& texto)
    {
        QFile f(QDir(folder()).filePath(QStringLiteral("vorlen.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    QString porta() const { return impressora.escravo; }
    TerminalImpressora impressora;
};

TEST_F(FrenteImpressora, ANewWorkstationRowSellsOnAReceiptThatNeedsNoMakersLibrary)
{
    sql(QStringLiteral("DELETE FROM CONFIG"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    {
        TdtmConfig estacao; // the row a new installation makes
    }
    EXPECT_EQ(linhas(QStringLiteral("SELECT MOD_IMP_F, PORTA_COM FROM CONFIG")), QStringList{QStringLiteral("19|COM1")});
    // Not even the simulator's library may be reached: the receipt is the program's own.
    conf("[bibliotecas]\nBEMAFI32=/nao/existe/libBEMAFI32.so\n[portas]\nCOM1=" + porta().toLocal8Bit() + '\n');
    abre();
    EXPECT_EQ(form->status(), QStringLiteral("Pronto"));
    EXPECT_EQ(form->TipoDocumento, QStringLiteral("MAT"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(form->TotalVenda, vk::Decimal(10));
    EXPECT_TRUE(QString::fromLatin1(impressora.lido()).contains(QStringLiteral("ARROZ 5KG")));
    EXPECT_TRUE(avisosImpressora.isEmpty()) << avisosImpressora.join('\n').toStdString();
    EXPECT_TRUE(sim->chamadas().isEmpty()) << "a maker's library was called";
}

TEST_F(FrenteImpressora, APrinterThatCannotBeUsedIsToldOnceWithTheSettingToChange)
{
    // A fiscal printer whose maker's library is absent: one message at the opening, naming the
    // printer, why, and where to change it; each item refused with that one message, never with
    // the question to cancel a receipt that was never opened.
    conf("[bibliotecas]\nBEMAFI32=/nao/existe/libBEMAFI32.so\n");
    const auto umaMensagem = [this] {
        dialogs.expect(QStringLiteral("A impressora não esta ligada."))
            .expect(QStringLiteral("Impressora de cupom: 1 - Bematech MP-40 FI"))
            .expect(QStringLiteral("Porta da impressora: COM1"))
            .expect(QStringLiteral("A biblioteca da impressora BEMAFI32 não foi encontrada"))
            .expect(QStringLiteral("menu Opções > Configurações do aplicativo."))
            .click(QStringLiteral("OK"));
    };
    umaMensagem();
    abre();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(form->status(), QStringLiteral("Impressora desligada"));
    for (int i = 0; i < 2; ++i) {
        umaMensagem();
        digita(form->edtMercadorias, QStringLiteral("7891234567"));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_FALSE(form->CupomAberto);
        EXPECT_EQ(form->TotalVenda, vk::Decimal());
        EXPECT_EQ(form->status(), QStringLiteral("Venda não concluída"));
    }
    EXPECT_EQ(dialogs.shown().size(), 3);
    // Nothing more reached the front end's warnings (in the program each one a message box).
    EXPECT_TRUE(avisosImpressora.isEmpty()) << avisosImpressora.join('\n').toStdString();
}

TEST_F(FrenteImpressora, AModelChangedInTheDesksSettingsIsUsedAtOnce)
{
    conf("[bibliotecas]\nBEMAFI32=/nao/existe/libBEMAFI32.so\n[portas]\nCOM4=" + porta().toLocal8Bit() + '\n');
    dialogs.expect(QStringLiteral("A impressora não esta ligada.")).click(QStringLiteral("OK"));
    abre();
    // The cashier picks the non-fiscal receipt printer on COM4 in Opções, and sells at once.
    dialogs.inspect([](QDialog& d) {
        auto& c = static_cast<TfrmConfig&>(d);
        c.cmbModelo->setCurrentIndex(c.cmbModelo->findData(19));
        c.edtPorta->setText(QStringLiteral("COM4"));
    }).click(QStringLiteral("Salvar"));
    form->m_acaoConfig2->trigger();
    EXPECT_EQ(form->status(), QStringLiteral("Pronto"));
    EXPECT_EQ(form->TipoDocumento, QStringLiteral("MAT"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_TRUE(form->CupomAberto);
    EXPECT_EQ(form->TotalVenda, vk::Decimal(10));
    EXPECT_TRUE(QString::fromLatin1(impressora.lido()).contains(QStringLiteral("ARROZ 5KG")));

    // Changed again while that receipt is open: the receipt stays on the printer it opened on.
    dialogs.inspect([](QDialog& d) {
        static_cast<TfrmConfig&>(d).edtPorta->setText(QStringLiteral("COM5"));
    }).click(QStringLiteral("Salvar"));
    form->m_acaoConfig2->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(form->TotalVenda, vk::Decimal(20));
}

// The counter refuses to sell while no cash desk of the kind its entries go to is open, as the
// desk's extra entry does: no receipt opened, nothing printed; a desk closed during the sale stops
// its close before anything is printed or stored.
class FrenteSemCaixa : public vk::test::FechamentoFixture {};

TEST_F(FrenteSemCaixa, NothingIsSoldWhileNoDeskIsOpen)
{
    sql(QStringLiteral("UPDATE MOVCAIXA SET TIPO_CAIXA = 'F'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    dialogs.expect(QString::fromUtf8(vk::frente::kMsgSemCaixaAberto)).click(QStringLiteral("OK"));
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(form->CupomAberto);
    EXPECT_EQ(form->TotalVenda, vk::Decimal());
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_TRUE(sim->chamadas(QStringLiteral("Bematech_FI_AbreCupom")).isEmpty());
    // Once the desk is open the same item sells.
    abreCaixa();
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    EXPECT_TRUE(form->CupomAberto);
    EXPECT_EQ(itensImpressos().size(), 1);
}

TEST_F(FrenteSemCaixa, ADeskClosedDuringTheSaleStopsItsClose)
{
    vendeDoisItens();
    sql(QStringLiteral("UPDATE MOVCAIXA SET TIPO_CAIXA = 'F'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    form->VistaPrazo1Click();
    form->mostraValor(form->edtVlrPago1, vk::Decimal(20));
    form->edtVlrPago1Exit();
    dialogs.expect(QString::fromUtf8(vk::frente::kMsgSemCaixaAberto)).click(QStringLiteral("OK"));
    form->btnConfirmarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(sim->valor(QStringLiteral("cupom.aberto")), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);
    EXPECT_TRUE(form->PanelFec->isVisible());
    // The desk opened again, the same close stores the sale in it.
    abreCaixa();
    form->btnConfirmarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(), 1);
    EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA")).toInt(), 0);
}

// An NFC-e whose emitter was never set up (no communication folder) is told in one message that
// names where to set it, without a path of the program's; nothing is written for the emitter and
// nothing of the sale is stored.
class FrenteSemEmissor : public vk::test::FrenteNfceFixture {};

TEST_F(FrenteSemEmissor, AnEmitterNotSetUpIsNamedWithWhereToSetIt)
{
    nfe->UPDATEFILE(QStringLiteral("CONFIGNFE"), QStringLiteral("PATH_COMUNICACAO = NULL, PATH_COMUNICACAO_NFC_E = NULL"), QStringLiteral("1 = 1"));
    ASSERT_TRUE(nfe->dtmNFECommit());
    nfe->tblConfigNFE().Close();
    criaConsole(); // the console reads its emitter's settings when it is made
    vende(0, 30);
    dialogs.expect(QStringLiteral("O emissor de NFC-e não está configurado"))
        .expect(QStringLiteral("Gerência > Configuração nota fiscal eletrônica, aba Endereços"))
        .inspect([this](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) {
                EXPECT_FALSE(l->text().contains(folder())) << l->text().toStdString();
                EXPECT_FALSE(l->text().contains(QStringLiteral("copiar"), Qt::CaseInsensitive)) << l->text().toStdString();
            }
        })
        .click(QStringLiteral("OK"));
    EXPECT_FALSE(form->Processa_Nfc_e_Valida(QString(), QDate(2026, 12, 14)));
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(QDir(com + QStringLiteral("-fil")).isEmpty());
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM DANFENFE")), QStringList{QStringLiteral("0")});
}

} // namespace
