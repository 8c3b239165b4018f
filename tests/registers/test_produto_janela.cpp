// The product register as the shop's settings dress it: captions, hidden lines closing up, the
// label-model choice, the product left by another screen, and the look-up lists that must not
// empty a stored code when it is not among their items.
#include "registers/products/frmMercadorias_V2.h"

#include "data/ConfigGeral.h"
#include "platform/db/Table.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

class ProdutoJanelaTest : public vk::test::ProdutoFixture {
protected:
    QLineEdit* edt(const char* coluna) { return qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna))); }
    void reabre()
    {
        form.reset();
        abre();
    }
    vk::test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ProdutoJanelaTest, WithLotsAndNoSerialNumbersThreeCaptionsChange)
{
    struct Caso {
        const char* lotes;
        const char* serial;
        const char* apelido;
        const char* referencia;
        const char* aplicacao;
    };
    const Caso casos[] = {{"SIM", "NAO", "Nome genérico", "Nro. de registro", "Apresentação de quant."},
                          {"SIM", "SIM", "Apelido do cupom", "Referência", "Aplicação"},
                          {"NAO", "NAO", "Apelido do cupom", "Referência", "Aplicação"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.lotes) + "/" + c.serial);
        ajuste(QStringLiteral("chkLoteCompra"), QLatin1String(c.lotes));
        ajuste(QStringLiteral("chkSerialNF"), QLatin1String(c.serial));
        reabre();
        EXPECT_EQ(form->rotulo(QStringLiteral("APE_CUP"))->text(), QString::fromUtf8(c.apelido));
        EXPECT_EQ(form->rotulo(QStringLiteral("REF_MER"))->text(), QString::fromUtf8(c.referencia));
        EXPECT_EQ(form->rotulo(QStringLiteral("APLICACAO"))->text(), QString::fromUtf8(c.aplicacao));
    }
}

TEST_F(ProdutoJanelaTest, HidingTheNameComplementMovesTheLinesBelowUp24Pixels)
{
    ajuste(QStringLiteral("VerLocalizacao"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("Veraplicacao"), QStringLiteral("SIM"));
    const QStringList abaixo{"APE_CUP", "REF_MER", "LOC_MER", "APLICACAO", "DEP_MER", "COD_FOR"};
    auto posicoes = [&] {
        QList<int> y;
        for (const QString& c : abaixo)
            y << form->campo(c)->y();
        y << form->btnLocalizaDepartamento->y();
        return y;
    };
    ajuste(QStringLiteral("VerComplemento"), QStringLiteral("SIM"));
    abre();
    EXPECT_FALSE(form->campo(QStringLiteral("COMPLEMENTO_NOME"))->isHidden());
    const QList<int> com = posicoes();
    ajuste(QStringLiteral("VerComplemento"), QStringLiteral("NAO"));
    reabre();
    EXPECT_TRUE(form->campo(QStringLiteral("COMPLEMENTO_NOME"))->isHidden());
    EXPECT_TRUE(form->rotulo(QStringLiteral("COMPLEMENTO_NOME"))->isHidden());
    const QList<int> sem = posicoes();
    ASSERT_EQ(com.size(), sem.size());
    for (int i = 0; i < com.size(); ++i)
        EXPECT_EQ(com[i] - sem[i], 24) << i;
    EXPECT_EQ(form->rotulo(QStringLiteral("APE_CUP"))->y(), form->campo(QStringLiteral("APE_CUP"))->y());
}

TEST_F(ProdutoJanelaTest, LabelModelChoiceFromTheSettingsAndRememberedOnClose)
{
    struct Caso {
        const char* programaExterno;
        const char* gondola;
        const char* indice;
        int itens;
        const char* escolhido;
    };
    const Caso casos[] = {{"NAO", "", "1", 6, "x Estoque"},
                          {"NAO", "gondola3", "1", 6, "Gondola 3"},
                          {"SIM", "", "1", 2, "x Estoque"},
                          {"SIM", "", "4", 2, "x 1 Etiqueta"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.programaExterno) + "/" + c.gondola + "/" + c.indice);
        ajuste(QStringLiteral("chkPathExeEtiqueta"), QLatin1String(c.programaExterno));
        ajuste(QStringLiteral("chkPrintConfig_etq_a"), QLatin1String(c.gondola));
        ajuste(QStringLiteral("Mod_Etiq_item_index"), QLatin1String(c.indice));
        reabre();
        EXPECT_EQ(form->cmbModeloEtiqueta->count(), c.itens);
        EXPECT_EQ(form->cmbModeloEtiqueta->currentText(), QLatin1String(c.escolhido));
    }
    form->cmbModeloEtiqueta->setCurrentIndex(0);
    form->btnVoltarClick();
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Mod_Etiq_item_index")), QStringLiteral("0"));
}

TEST_F(ProdutoJanelaTest, AProductLeftByAnotherScreenIsTheOneShownAndTheKeyIsCleared)
{
    for (int c : {4, 5, 6})
        produto(c, 0);
    configGeral->Busca_Acesso_direto(QStringLiteral("acs_produtos"), QStringLiteral("5"), QStringLiteral("Salvar"));
    abre();
    EXPECT_EQ(form->chaveAtual(), 5);
    reabre();
    EXPECT_EQ(form->chaveAtual(), 4);
}

TEST_F(ProdutoJanelaTest, ACodeMissingFromItsListIsKeptAndNoneBecomesNull)
{
    // An exempt rate (0 %) is not offered in the list; natures are off, so their lists are empty.
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('II', 'ISENTO', 0)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, APE_CUP, DEP_MER, ICM_PROG, UNI_MER, COD_TRI_ICM, CFOP_EST, "
                       "CFOP_FORA, COD_FOR, COD_PRO_CAS, QTD_EST, PRO_EST, PRO_SERVICO) VALUES (20, 'SABAO', 'SABAO', 3, 'II', "
                       "'UN', 5, 5102, 6102, 0, 0, 0, 'T', 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString colunas = QStringLiteral("select icm_prog || '|' || coalesce(cfop_est, -1) || '|' || coalesce(cfop_fora, -1) || '|' "
                                           "|| coalesce(cod_for, -1) || '|' || coalesce(cod_pro_cas, -1) from mercadorias where cod_red = :c");
    abre();
    ASSERT_EQ(form->chaveAtual(), 20);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    edt("NOM_MER")->setText(QStringLiteral("SABAO EM PO"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(colunas, {{"c", 20}}).toString(), QStringLiteral("II|5102|6102|0|0"));

    form->btnIncluirClick();
    edt("NOM_MER")->setText(QStringLiteral("ARROZ"));
    edt("APE_CUP")->setText(QStringLiteral("ARROZ"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(colunas, {{"c", form->ultimoCodigoGravado}}).toString(), QStringLiteral("01|0|0|0|0"));
}
