// The writer window: its caption and the run's starting state, the strip following its own
// frame, and the staged data shown in the grid view on request, at 1366x768.
#include "FrameFixture.h"

#include <core/ger_uteis.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>
#include <tests/support/Fiacao.h>

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace vk::test;

namespace {

class JanelaEfd : public FrameFixture {
protected:
    Contexto ctx() const
    {
        Contexto c = contexto();
        c.dialogos = const_cast<Tger_uteis*>(&uteis);
        return c;
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

TEST_F(JanelaEfd, StartsARunAndShowsTheStagedDataOnRequest)
{
    TFrmEFD_PC_Txt janela(ctx(), *sped);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Gerador do Arquivo Sped Fiscal e Sped Pis / Cofins"));
    EXPECT_TRUE(janela.parametros.IcmsRateioDespesas);
    EXPECT_FALSE(janela.parametros.GeraBlocoKEstoque);
    EXPECT_FALSE(janela.parametros.RotST);
    EXPECT_EQ(janela.btnSair->text(), QStringLiteral("Fechar a Janela"));
    EXPECT_EQ(janela.painel, nullptr);

    // The window's own frame steps its strip.
    janela.show();
    janela.Open_File();
    janela.Porcento(QLatin1Char('Z'));
    for (int i = 0; i < 501; ++i) janela.ContaBloco(QStringLiteral("C170"));
    QCoreApplication::processEvents();
    EXPECT_EQ(janela.faixa->p->value(), 1);
    EXPECT_EQ(janela.faixa->lblLin->text(), QStringLiteral("Linhas processadas: 500"));

    janela.registros.tblB_C100.Append();
    janela.registros.tblB_C100.FieldByName(QStringLiteral("num_doc_not")).setValue(77);
    janela.registros.tblB_C100.Post();
    janela.mostraDados();
    ASSERT_NE(janela.painel, nullptr);
    EXPECT_EQ(janela.painel->pageVer->count(), 11);
    janela.resize(1366, 768);
    QCoreApplication::processEvents();
    EXPECT_TRUE(janela.rect().contains(janela.btnSair->geometry()));
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(pasta);
    EXPECT_TRUE(janela.grab().save(pasta + QStringLiteral("/FrmEFD_PC_Txt.png")));
    janela.Close_File();
}

} // namespace
