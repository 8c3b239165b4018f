// The "Comandos úteis" of the fiscal settings window against the emitter's stand-in:
// contingency in and out, voiding ranges one after another, the reprint lists and the XML export.
#include "EmissorTeste.h"
#include <tests/support/DadosDoTeste.h>

#include <fiscal/cte/ComandosCte.h>

#include <fiscal/nfe/ComandosConfiNFE.h>
#include <fiscal/nfe/frmConfiNFE.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Table.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using namespace vk::test::nfe;
using vk::test::ScriptedDialogs;

namespace {

class ComandosConfig : public EmissorFixture {
protected:
    void SetUp() override
    {
        EmissorFixture::SetUp();
        vk::cte::instalaComandosCte(); // the transport documents' commands, as the shell installs them
        if (HasFatalFailure()) return;
        iniciaEmissor();
        janela = std::make_unique<TfrmConfiNFE>(*nfe, &ibge);
        janela->carregaLinha();
        console = std::make_unique<TfrmPrintNotasQel>(*nfe, &ibge, relogio);
        comandos = new vk::nfe::ComandosConfiNFE(*janela, *nfe, [this] { return console.get(); }, relogio, &ibge);
    }
    void TearDown() override
    {
        janela.reset();
        console.reset();
        EmissorFixture::TearDown();
    }
    int contingencia()
    {
        return nfe->primeiraLinha(QStringLiteral("CONFIGNFE"), QStringLiteral("1 = 1")).value(QStringLiteral("CONTINGENCIA")).toInt();
    }
    std::unique_ptr<TfrmConfiNFE> janela;
    std::unique_ptr<TfrmPrintNotasQel> console;
    vk::nfe::ComandosConfiNFE* comandos = nullptr; // owned by the window
};

TEST_F(ComandosConfig, EnteringContingencyAsksLeavingItNeedsThePanel)
{
    ScriptedDialogs dialogs;
    dialogs.expect(QStringLiteral("Entrar em modo contingência?")).click(QStringLiteral("Não"));
    comandos->EntrarSairContingencia();
    EXPECT_EQ(contingencia(), 1);
    dialogs.expect(QStringLiteral("Entrar em modo contingência?")).click(QStringLiteral("Sim"));
    comandos->EntrarSairContingencia();
    EXPECT_EQ(contingencia(), 2);
    ASSERT_TRUE(esperaRecebido(QStringLiteral("contingencia.txt")));
    QFile::remove(roteiroPath + QStringLiteral(".log"));

    comandos->EntrarSairContingencia(); // no question: the panel
    EXPECT_FALSE(comandos->pnlContingencia->isHidden());
    EXPECT_EQ(comandos->edtFormInicial->text(), "0");
    comandos->btnConfirmaContingenciaClick();
    EXPECT_EQ(contingencia(), 1);
    EXPECT_TRUE(comandos->pnlContingencia->isHidden());
    ASSERT_TRUE(esperaRecebido(QStringLiteral("contingencia.txt")));
    EXPECT_TRUE(recebido(QStringLiteral("contingencia.txt")).contains(QStringLiteral("modalidade      = 0\r\n")));
}

TEST_F(ComandosConfig, VoidingRangesOneAfterAnother)
{
    ScriptedDialogs dialogs;
    comandos->InutilizarNumero(QStringLiteral("NFE"));
    EXPECT_EQ(comandos->edtAnoInut->text(), "2026");
    EXPECT_EQ(comandos->edtModeloInut->text(), "55");
    comandos->edtJustificativaInut->setText(QStringLiteral("Numeracao pulada por falha"));
    comandos->edtNotaInicial->setText(QStringLiteral("101"));
    comandos->edtNotaFinal->setText(QStringLiteral("110"));
    comandos->edtSerieInut->setText(QStringLiteral("1"));
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    comandos->btnConfirmaInutilizacaoClick();
    EXPECT_EQ(comandos->edtNotaInicial->text(), "111");
    EXPECT_EQ(comandos->edtNotaFinal->text(), "0");
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM DANFENFE WHERE STATUS_NFE = 7")), QStringList{QStringLiteral("10")});
    EXPECT_TRUE(recebidos().contains(QStringLiteral("inutiliza101-110#") + kCnpj + QStringLiteral(".txt")));
    EXPECT_TRUE(recebido(QStringLiteral("inutiliza101-110#") + kCnpj + QStringLiteral(".txt")).contains(QStringLiteral("ano             = 26")));

    // The CT-e range always goes as model 57.
    comandos->InutilizarNumero(QStringLiteral("CTE"));
    comandos->edtModeloInut->setText(QStringLiteral("55"));
    comandos->edtJustificativaInut->setText(QStringLiteral("Numeracao pulada por falha"));
    comandos->edtNotaInicial->setText(QStringLiteral("5"));
    comandos->edtNotaFinal->setText(QStringLiteral("5"));
    dialogs.expect(QStringLiteral("Mensagem = Processado")).accept();
    comandos->btnConfirmaInutilizacaoClick();
    EXPECT_TRUE(recebido(QStringLiteral("inutilizacte5-5#") + kCnpj + QStringLiteral(".txt")).contains(QStringLiteral("modelo          = 57")));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT STATUS_CTE FROM DANFECTE WHERE NRO_CTE = 5")), QStringList{QStringLiteral("7")});
}

TEST_F(ComandosConfig, ReprintListAndXmlExport)
{
    for (const auto& [n, st, chave] : {std::tuple{1, 6, kChaveNfe}, std::tuple{2, 2, kChaveFilial2}, std::tuple{3, 2, QString()},
                                       std::tuple{4, 1, kChaveNfce}}) {
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", QString::number(n), "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF",
                                                         "55", "STATUS_NFE", QString::number(st), "CHAVE_NFE", chave, "DATA_ENVIO", "12/10/2026"});
        }
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    ScriptedDialogs dialogs;
    dialogs.inspect([&](QDialog& d) {
        EXPECT_EQ(d.objectName(), "frmPrintNotasQel");
        EXPECT_EQ(console->qryCanceladas.FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), 1);
    }).accept();
    comandos->ReimprimirCanceladas(QStringLiteral("NFE"));
    EXPECT_FALSE(console->qryCanceladas.Active());

    comandos->ExportarXml(QStringLiteral("NFE"));
    EXPECT_FALSE(comandos->pnlExporta->isHidden());
    comandos->edtEndereco->setText(QStringLiteral("C:\\Contador"));
    comandos->dtExpInicial->setDate(QDate(2026, 12, 1));
    comandos->dtExpFinal->setDate(QDate(2026, 12, 31));
    comandos->edtExpInicial->setText(QStringLiteral("2")); // ignored: "Selecionar Notas" unticked
    comandos->edtExpFinal->setText(QStringLiteral("2"));
    dialogs.expect(QStringLiteral("Exportacao de 2 notas fiscais para o endereço: \nC:\\Contador\\")).accept();
    comandos->btnConfirmaExportacaoClick();
    EXPECT_EQ(comandos->lblTotal->text(), "Total Notas: 2"); // states above 1 with a key
    EXPECT_TRUE(recebidos().contains(QStringLiteral("email") + nomeArquivo(QString(), 1)));
    EXPECT_TRUE(recebidos().contains(QStringLiteral("email") + nomeArquivo(QString(), 2)));
    EXPECT_TRUE(comandos->pnlExporta->isHidden());
}

} // namespace
