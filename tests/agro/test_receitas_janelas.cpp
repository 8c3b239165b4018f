// The prescription windows as a clerk uses them: the settings on a new installation, the
// technicians, the product data, the three-step entry over a stored invoice and the list.
#include "agro/frmReceituarioCad_Receitas_Dig_v2.h"
#include "agro/frmReceituarioCad_Receitas_v2.h"
#include "agro/frmReceituarioCad_mercadoria_V2.h"
#include "agro/frmReceituarioConfig_v2.h"
#include "agro/frmReceituarioTecnicos_V2.h"
#include "agro/rules/Receituario.h"

#include "tests/agro/AgroFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ScriptedDialogs.h"

#include <core/frmBusca_Cadastros.h>
#include <platform/db/Table.h>
#include <platform/ui/DataGrid.h>
#include <schema/AtualizacaoDados.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace vk::test;

namespace {

const QString kRejeitados = QStringLiteral("Campos rejeitados:");

class ReceitasJanelas : public AgroFixture {
protected:
    QString png(const QString& nome) const { return QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome + QStringLiteral(".png"); }
    ScriptedDialogs dialogs;
};

// ---- settings ----

TEST_F(ReceitasJanelas, SettingsOnANewInstallationCreateTheRowAndKeepTheModelCode)
{
    // The installation's defaults: no settings row, no setting written by the test.
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONFIGRECEITA")).toInt(), 0);
    TfrmReceituarioConfig_v2 f(contexto());
    f.show();
    EXPECT_TRUE(f.edtNroItens->isReadOnly());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    f.btnEditarClick();
    EXPECT_FALSE(f.edtNroItens->isReadOnly());
    f.edtNroItens->setText(QStringLiteral("4"));
    f.edtArtIni->setText(QStringLiteral("1"));
    f.edtArtFin->setText(QStringLiteral("500"));
    f.edtArtAtual->setText(QStringLiteral("12"));
    f.edtSerieArt->setText(QStringLiteral("BR-2026/77"));
    f.cmbModelo->setEditText(QStringLiteral("02 - Modelo customizado 2 ( Padrao Crea - Antigo )"));
    f.edtPathSiga_rec->setPlainText(QStringLiteral("C:\\SIGA\\UPLOAD"));
    f.chkDoisDiagnosticos->setChecked(true);
    f.edtTextArtTrt->setText(QStringLiteral("TRT"));
    f.grab().save(png(QStringLiteral("receitas_config")));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(f.modo(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITENS, ART_INI, ART_FIN, ART_ATUAL, SERIE_ART, MODELO_REC FROM CONFIGRECEITA")),
              QStringList{QStringLiteral("4|1|500|12|BR-2026/77|02")});
    EXPECT_EQ(configGeral->Busca_Valor_ReferenciaMemo(QStringLiteral("edtPathSiga_rec")), QStringLiteral("C:\\SIGA\\UPLOAD"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Receita_2_Diagnostic")), QStringLiteral("SIM"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Rec_text_Art_trt")), QStringLiteral("TRT"));

    // Cancelling after changing the folder shows the stored one again; a second save updates the one row.
    f.btnEditarClick();
    f.edtPathSiga_rec->setPlainText(QStringLiteral("D:\\OUTRA"));
    f.btnCancelarClick();
    EXPECT_EQ(f.edtPathSiga_rec->toPlainText(), QStringLiteral("C:\\SIGA\\UPLOAD"));
    f.btnEditarClick();
    f.cmbModelo->setCurrentIndex(0);
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT MODELO_REC FROM CONFIGRECEITA")), QStringList{QStringLiteral("01")});
}

TEST_F(ReceitasJanelas, TheSettingsNumberBoxesTakeDigitsOnly)
{
    TfrmReceituarioConfig_v2 f(contexto());
    f.show();
    f.btnEditarClick();
    const struct {
        const char* digitado;
        const char* fica;
    } casos[] = {{"abc", ""}, {"-5", "5"}, {"1,5", "15"}, {"1.5", "15"}, {"12345678901", "123456789"}, {" 7", "7"}, {"4e3", "43"}};
    for (QLineEdit* e : {f.edtNroItens, f.edtArtIni, f.edtArtFin, f.edtArtAtual})
        for (const auto& c : casos) {
            SCOPED_TRACE(e->objectName().toStdString() + " " + c.digitado);
            e->clear();
            QTest::keyClicks(e, QString::fromUtf8(c.digitado));
            EXPECT_EQ(e->text(), QString::fromUtf8(c.fica));
        }
}

// ---- technicians ----

class TecnicosJanela : public ReceitasJanelas {
protected:
    TfrmReceituarioTecnicos_V2& abre()
    {
        aplicativo->dtmAplicativoOpen({QStringLiteral("TECNICOAGRICOLA")});
        form = std::make_unique<TfrmReceituarioTecnicos_V2>(contexto(), *aplicativo->tabela(QStringLiteral("TECNICOAGRICOLA")));
        form->show();
        return *form;
    }
    QLineEdit* campo(const char* coluna) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    void TearDown() override
    {
        form.reset();
        ReceitasJanelas::TearDown();
    }
    std::unique_ptr<TfrmReceituarioTecnicos_V2> form;
};

TEST_F(TecnicosJanela, RequiredFieldsTogetherThenTheGeneratorsCodeKeptOnTheNextSave)
{
    TfrmReceituarioTecnicos_V2& f = abre();
    sql(QStringLiteral("SET GENERATOR GERA_CODIGO_TECNICO TO 6"));
    f.btnIncluirClick();
    ASSERT_EQ(f.modo(), 2);
    EXPECT_EQ(f.parametros().tabela->FieldByName(QStringLiteral("COD_TEC")).AsInteger(), 0); // until the first save
    dialogs.expect(kRejeitados)
        .expect(QString::fromUtf8("Nome não informado"))
        .expect(QString::fromUtf8("Endereço não informado"))
        .expect(QString::fromUtf8("Cidade não informada"))
        .expect(QString::fromUtf8("CEP não informado"))
        .expect(QString::fromUtf8("CPF não informado"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnSalvarClick());
    f.edtNome->setText(QStringLiteral("ana souza"));
    campo("END_TEC")->setText(QStringLiteral("rua um, 10"));
    f.edtCidade->setText(QStringLiteral("cascavel"));
    f.edtUF->setText(QStringLiteral("pr"));
    f.edtCep->setText(QStringLiteral("85.800-000"));
    f.edtCpf->setText(QStringLiteral("529.982.247-25"));
    f.grab().save(png(QStringLiteral("receitas_tecnico_edicao")));
    ASSERT_TRUE(f.btnSalvarClick());
    const int codigo = valor(QStringLiteral("SELECT COD_TEC FROM TECNICOAGRICOLA")).toInt();
    EXPECT_EQ(codigo, 7);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOM_TEC, CID_TEC, UF_TEC, CPF_TEC, TIP_PROF FROM TECNICOAGRICOLA")),
              QStringList{QStringLiteral("ANA SOUZA|CASCAVEL|PR|529.982.247-25|E")});
    f.btnEditarClick();
    campo("CREA_TEC")->setText(QStringLiteral("PR-1234"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_TEC, CREA_TEC FROM TECNICOAGRICOLA")), QStringList{QStringLiteral("%1|PR-1234").arg(codigo)});
}

TEST_F(TecnicosJanela, ACpfIsCheckedAsTheFieldIsLeft)
{
    TfrmReceituarioTecnicos_V2& f = abre();
    f.btnIncluirClick();
    const struct {
        const char* cpf;
        bool aceito;
    } casos[] = {{"111.111.111-11", false}, {"123.456.789-00", false}, {"12345678900", false}, {"529.982.247-25", true},
                 {"52998224725", true},     {"", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cpf);
        f.edtCpf->setText(QLatin1String(c.cpf));
        if (!c.aceito) dialogs.expect(QString::fromUtf8("CPF Inválido")).click(QStringLiteral("OK"));
        EXPECT_EQ(f.edtCNPJExit(), c.aceito);
    }
    EXPECT_EQ(f.edtCpf->text(), QString()); // the last case
    f.edtCpf->setText(QStringLiteral("52998224725"));
    f.edtCNPJExit();
    EXPECT_EQ(f.edtCpf->text(), QStringLiteral("529.982.247-25"));
    dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
    f.btnCancelarClick();
}

TEST_F(TecnicosJanela, ATechnicianOnAPrescriptionIsKeptAndTheCepIsLookedUpOnlyInEdit)
{
    tecnico(3, QStringLiteral("JOAO"));
    sql(QStringLiteral("UPDATE TECNICOAGRICOLA SET CID_TEC = 'TOLEDO', UF_TEC = 'PR', CEP_TEC = '85.900-000'"));
    sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, COD_TEC) VALUES (1, 3)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceituarioTecnicos_V2& f = abre();
    dialogs.expect(QString::fromUtf8("Eliminar técnico ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(kRejeitados).expect(QString::fromUtf8("técnico vinculado a receita")).click(QStringLiteral("Fechar"));
    f.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TECNICOAGRICOLA")).toInt(), 1);

    // Browsing: leaving the CEP changes nothing.
    f.edtCep->setText(QStringLiteral("01.001-000"));
    f.edtCidade->setText(QStringLiteral("TOLEDO"));
    f.edtCepExit();
    EXPECT_EQ(f.edtCidade->text(), QStringLiteral("TOLEDO"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CID_TEC, UF_TEC, CEP_TEC FROM TECNICOAGRICOLA")), QStringList{QStringLiteral("TOLEDO|PR|85.900-000")});
    // Editing: the look-up's answer is taken, an empty one included.
    f.btnEditarClick();
    ASSERT_EQ(f.modo(), 2);
    f.edtCep->setText(QStringLiteral("01001000"));
    f.edtCepExit();
    EXPECT_EQ(f.edtCep->text(), QStringLiteral("01.001-000"));
    EXPECT_EQ(f.edtCidade->text(), QString());
    EXPECT_EQ(f.edtUF->text(), QString());
    dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
    f.btnCancelarClick();
}

// ---- product data ----

class ProdutoReceitaJanela : public ReceitasJanelas {
protected:
    void SetUp() override
    {
        ReceitasJanelas::SetUp();
        if (HasFatalFailure()) return;
        listas();
        agrotoxico(11, QStringLiteral("HERBICIDA X 1L"), 12.5);
        agrotoxico(12, QStringLiteral("FUNGICIDA Y 5L"), 3);
    }
    TfrmReceituarioCad_mercadoria_V2& abre()
    {
        form = std::make_unique<TfrmReceituarioCad_mercadoria_V2>(contexto());
        form->show();
        return *form;
    }
    void TearDown() override
    {
        form.reset();
        ReceitasJanelas::TearDown();
    }
    std::unique_ptr<TfrmReceituarioCad_mercadoria_V2> form;
};

TEST_F(ProdutoReceitaJanela, EditingAProductWithoutDataInsertsItsRowWithTheStockOfThatMoment)
{
    TfrmReceituarioCad_mercadoria_V2& f = abre();
    ASSERT_TRUE(f.localiza(11));
    f.btnEditarClick();
    ASSERT_EQ(f.modo(), 2);
    EXPECT_EQ(f.edits.value(QStringLiteral("EST_INI"))->text(), QStringLiteral("12,50"));
    EXPECT_TRUE(f.chkImprime->isChecked());
    f.edits.value(QStringLiteral("DIAGNOSTICO"))->setText(QStringLiteral("Buva"));
    f.edits.value(QStringLiteral("QTD_P_HEC"))->setText(QStringLiteral("2,5"));
    f.memoOrientacao->setPlainText(QString::fromUtf8("Usar EPI, não aplicar com vento"));
    f.edtBuscaMapa->setText(QStringLiteral("8506"));
    f.btnbuscaMapaClick();
    EXPECT_EQ(f.codigos.value(QStringLiteral("COD_PRO_MAPA"))->currentData().toString(), QStringLiteral("08506"));
    f.codigos.value(QStringLiteral("COD_UNI_A"))->setCurrentIndex(f.codigos.value(QStringLiteral("COD_UNI_A"))->findData(195));
    f.grab().save(png(QStringLiteral("receitas_produto_edicao")));
    dialogs.expect(QStringLiteral("Confirma receita da mercadoria ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, NOM_MER, DIAGNOSTICO, EST_INI, QTD_P_HEC, COD_PRO_MAPA, COD_UNI_A, COD_DIAG, IMPRIME, "
                                    "MULTI_VOL FROM RECEITUARIO")),
              QStringList{QStringLiteral("11|HERBICIDA X 1L|Buva|12.5|2.5|08506|195|0|T|T")});
    // The record API's cleaning is kept: the comma stored as a point; the text in the shop's code page.
    const QByteArray orientacao = valor(QStringLiteral("SELECT ORIENTACAO FROM RECEITUARIO")).toByteArray();
    EXPECT_EQ(QStringDecoder("windows-1252")(orientacao), QString::fromUtf8("Usar EPI. não aplicar com vento"));
    EXPECT_EQ(orientacao.size(), 31);

    // The 39 pairs: a second save updates the row, nothing doubled.
    EXPECT_EQ(vk::agro::camposReceituario().size(), 39);
    f.btnEditarClick();
    EXPECT_EQ(f.memoOrientacao->toPlainText(), QString::fromUtf8("Usar EPI. não aplicar com vento"));
    f.edits.value(QStringLiteral("CARENCIA"))->setText(QStringLiteral("30 dias"));
    dialogs.expect(QStringLiteral("Confirma receita da mercadoria ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, CARENCIA, EST_INI FROM RECEITUARIO")), QStringList{QStringLiteral("11|30 dias|12.5")});
}

TEST_F(ProdutoReceitaJanela, CopyingFromAProductWithoutDataEmptiesTheCopiedFields)
{
    receituario(11, QStringLiteral("2.5"));
    sql(QStringLiteral("UPDATE RECEITUARIO SET DOSAGEM = '2 L/HA', OBS1 = 'LINHA UM', EST_INI = 40"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceituarioCad_mercadoria_V2& f = abre();
    ASSERT_TRUE(f.localiza(11));
    f.btnEditarClick();
    f.copiaDe(12);
    EXPECT_EQ(f.edits.value(QStringLiteral("DOSAGEM"))->text(), QString());
    EXPECT_EQ(f.codigos.value(QStringLiteral("COD_PRO_MAPA"))->currentData().toString(), QString());
    EXPECT_EQ(f.edits.value(QStringLiteral("NOM_MER"))->text(), QStringLiteral("HERBICIDA X 1L"));
    EXPECT_EQ(f.edits.value(QStringLiteral("EST_INI"))->text(), QStringLiteral("40,00"));
    EXPECT_EQ(f.edits.value(QStringLiteral("QTD_P_HEC"))->text(), QStringLiteral("2,5000"));
    // Model "01": OBS1..OBS4 are not the copy's.
    EXPECT_EQ(f.edits.value(QStringLiteral("OBS1"))->text(), QStringLiteral("LINHA UM"));
    f.btnCancelarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT DOSAGEM FROM RECEITUARIO")).toString(), QStringLiteral("2 L/HA"));

    // Model "00" copies the four lines.
    config(2, 1, 10, 1);
    sql(QStringLiteral("UPDATE CONFIGRECEITA SET MODELO_REC = '00'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(f.localiza(12));
    f.btnEditarClick();
    f.copiaDe(11);
    EXPECT_EQ(f.edits.value(QStringLiteral("OBS1"))->text(), QStringLiteral("LINHA UM"));
    EXPECT_EQ(f.edits.value(QStringLiteral("DOSAGEM"))->text(), QStringLiteral("2 L/HA"));
    EXPECT_EQ(f.edits.value(QStringLiteral("NOM_MER"))->text(), QStringLiteral("FUNGICIDA Y 5L"));
    EXPECT_EQ(f.edits.value(QStringLiteral("EST_INI"))->text(), QStringLiteral("3,00"));
}

TEST_F(ProdutoReceitaJanela, AMapaCodeIsAddedOnceWithItsApostrophesAsBlanks)
{
    TfrmReceituarioCad_mercadoria_V2& f = abre();
    f.btnAddCodMapaClick();
    EXPECT_TRUE(f.pnlMapa->isVisible());
    EXPECT_FALSE(f.btnCopia->isEnabled());
    f.edtCodMapaNovo->setText(QStringLiteral("1234"));
    f.edtDescMapaNovo->setText(QStringLiteral("OUTRO"));
    f.grab().save(png(QStringLiteral("receitas_produto_mapa")));
    dialogs.expect(QString::fromUtf8("Confirma adicionar código MAPA ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Este código MAPA ja está na lista")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnSalvarClick());
    EXPECT_FALSE(f.pnlMapa->isVisible());
    EXPECT_EQ(f.modo(), 1);
    for (const auto& [codigo, descricao] : {std::pair{"", "SEM CODIGO"}, std::pair{"999", ""}}) {
        f.btnAddCodMapaClick();
        f.edtCodMapaNovo->setText(QLatin1String(codigo));
        f.edtDescMapaNovo->setText(QLatin1String(descricao));
        dialogs.expect(QString::fromUtf8("Confirma adicionar código MAPA ?")).click(QStringLiteral("Confirma"));
        dialogs.expect(QString::fromUtf8("Código ou descrição MAPA não informado")).click(QStringLiteral("Fechar"));
        EXPECT_FALSE(f.btnSalvarClick());
    }
    f.btnAddCodMapaClick();
    f.edtCodMapaNovo->setText(QStringLiteral("777"));
    f.edtDescMapaNovo->setText(QStringLiteral("GOTA D'AGUA"));
    dialogs.expect(QString::fromUtf8("Confirma adicionar código MAPA ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(configGeral->Busca_Valor_ReferenciaMemo(QStringLiteral("memoProdutoMapa")),
              QStringLiteral("Herbicida X;08506\r\nFungicida Y;1234\r\nGOTA D AGUA;777"));
    EXPECT_GE(f.codigos.value(QStringLiteral("COD_PRO_MAPA"))->findData(QStringLiteral("777")), 0);
}

TEST_F(ProdutoReceitaJanela, NumberBoxesRefuseWhatTheirColumnsCannotHold)
{
    TfrmReceituarioCad_mercadoria_V2& f = abre();
    ASSERT_TRUE(f.localiza(11));
    f.btnEditarClick();
    const struct {
        const char* campo;
        const char* texto;
        bool aceito;
    } casos[] = {{"QTD_P_HEC", "2,12345", false}, {"QTD_P_HEC", "1.234,5", true}, {"EST_INI", "1,005", false},
                 {"EST_INI", "99999999999999", false}, {"QTD_VOL_EMB", "abc", false}, {"QTD_VOL_EMB", "", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        QLineEdit* e = f.edits.value(QLatin1String(c.campo));
        e->setText(QLatin1String(c.texto)); // what a paste leaves, past the box's own filter
        dialogs.expect(QStringLiteral("Confirma receita da mercadoria ?")).click(QStringLiteral("Confirma"));
        if (!c.aceito) dialogs.expect(kRejeitados).expect(QString::fromUtf8("inválido")).click(QStringLiteral("Fechar"));
        EXPECT_EQ(f.btnSalvarClick(), c.aceito);
        if (c.aceito) f.btnEditarClick();
        else e->setText(QStringLiteral("1"));
    }
    EXPECT_EQ(linhas(QStringLiteral("SELECT QTD_P_HEC FROM RECEITUARIO")), QStringList{QStringLiteral("1234.5")});
}

TEST_F(ProdutoReceitaJanela, MenuCode10OpensTheProductOfTheDirectAccessKey)
{
    ASSERT_EQ(configGeral->Busca_Acesso_direto(QStringLiteral("acs_Receita_mercador"), QStringLiteral("11"), QStringLiteral("Salvar")), 0);
    {
        TfrmReceituarioCad_mercadoria_V2& f = abre();
        EXPECT_EQ(f.modo(), 2);
        EXPECT_EQ(f.edits.value(QStringLiteral("NOM_MER"))->text(), QStringLiteral("HERBICIDA X 1L"));
        dialogs.expect(QStringLiteral("Confirma receita da mercadoria ?")).click(QStringLiteral("Confirma"));
        ASSERT_TRUE(f.btnSalvarClick());
        EXPECT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITUARIO WHERE COD_MER = 11")).toInt(), 1);
        form.reset();
    }
    // The key was cleared: the next opening browses.
    EXPECT_EQ(abre().modo(), 1);
    form.reset();
    ASSERT_EQ(configGeral->Busca_Acesso_direto(QStringLiteral("acs_Receita_mercador"), QStringLiteral("99"), QStringLiteral("Salvar")), 0);
    dialogs.expect(QString::fromUtf8("Mercadoria não localizada")).click(QStringLiteral("Fechar"));
    EXPECT_EQ(abre().modo(), 1);
}

// ---- the entry and the list ----

class EntradaReceita : public ReceitasJanelas {
protected:
    void SetUp() override
    {
        ReceitasJanelas::SetUp();
        if (HasFatalFailure()) return;
        listas();
        config(2, 1, 10, 10);
        agrotoxico(11, QStringLiteral("HERBICIDA X 1L"), 50);
        agrotoxico(12, QStringLiteral("FUNGICIDA Y 5L"), 50);
        agrotoxico(13, QStringLiteral("ADUBO FOLIAR"), 50);
        receituario(11, QStringLiteral("2.5"));
        receituario(12, QStringLiteral("3"), QStringLiteral("1234"), 6, 20);
        tecnico(3, QStringLiteral("ANA SOUZA"));
        nota(40, 0, 7, QStringLiteral("SITIO BOA VISTA"), {{11, QStringLiteral("10")}, {12, QStringLiteral("10")}, {13, QStringLiteral("5")}});
    }
    TfrmReceituarioCad_Receitas_Dig_v2& abre()
    {
        dig = std::make_unique<TfrmReceituarioCad_Receitas_Dig_v2>(contexto());
        dig->resize(1340, 700);
        dig->show();
        return *dig;
    }
    void TearDown() override
    {
        dig.reset();
        ReceitasJanelas::TearDown();
    }
    std::unique_ptr<TfrmReceituarioCad_Receitas_Dig_v2> dig;
};

TEST_F(EntradaReceita, FromTheInvoiceToTheStoredPrescriptionThroughTheThreeSteps)
{
    TfrmReceituarioCad_Receitas_Dig_v2& f = abre();
    ASSERT_TRUE(f.localizaNota(40));
    f.grab().save(png(QStringLiteral("receitas_entrada_passo1")));
    ASSERT_TRUE(f.btnProximoClick());
    ASSERT_EQ(f.passo(), 2);
    ASSERT_EQ(f.itens().size(), 3);
    EXPECT_EQ(f.grid2->item(2, 4)->text(), QStringLiteral("NAO"));
    EXPECT_EQ(f.grid2->item(0, 6)->text(), QString::fromUtf8("Não impressa"));
    // Nothing ticked: nothing to prescribe; the item without data alone neither.
    dialogs.expect(QString::fromUtf8("Não há itens para gerar a receita")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnProximoClick());
    f.alternaGera(2);
    dialogs.expect(QString::fromUtf8("Não há itens para gerar a receita")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnProximoClick());
    f.alternaGera(0);
    EXPECT_EQ(f.grid2->item(0, 5)->checkState(), Qt::Checked);
    f.grab().save(png(QStringLiteral("receitas_entrada_passo2")));
    // The last number of the range: told, and used.
    dialogs.expect(QString::fromUtf8("Esta sendo utilizado o último número de ART disponível...")).click(QStringLiteral("Fechar"));
    ASSERT_TRUE(f.btnProximoClick());
    ASSERT_EQ(f.passo(), 3);
    ASSERT_EQ(f.linhas().size(), 1);
    EXPECT_EQ(f.linhas()[0].areaTra, vk::Decimal::parse(QStringLiteral("4.0")));
    EXPECT_EQ(f.edtCliente->text(), QStringLiteral("SITIO BOA VISTA"));
    EXPECT_EQ(f.edtNroArt->text(), QStringLiteral("10"));
    EXPECT_EQ(f.cmbLogradouro->currentData().toInt(), 1);
    // The technician is asked for.
    dialogs.expect(kRejeitados).expect(QString::fromUtf8("Técnico não informado")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnSalvarClick());
    f.cmbTecnico->setCurrentIndex(f.cmbTecnico->findData(3));
    f.cmbLogradouro->setCurrentIndex(f.cmbLogradouro->findData(2));
    // The item panel: observations typed, the area adjusted.
    f.btnAjustaItemClick();
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    f.edtObs1->setText(QStringLiteral("APLICAR CEDO"));
    f.edtArea->setText(QStringLiteral("3,5"));
    f.grab().save(png(QStringLiteral("receitas_entrada_passo3")));
    ASSERT_TRUE(f.btnSaveItemClick());
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    dialogs.expect(QStringLiteral("Confirmar receita ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_REC, NRO_VEN_NOTA, NRO_NOTA, COD_CLI, NRO_ART, SERIE_ART, COD_TEC, NOM_CLI, REC_ENVIADA, "
                                    "COD_LOGR FROM RECEITA")),
              QStringList{QStringLiteral("%1|40|0|7|10|TRT-77|3|SITIO BOA VISTA|F|2").arg(f.nroRec())});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, QTD_REC, AREA_TRATAR, OBS_1, CULTURA, DIAGNOSTICO_I FROM ITENSRECEITA")),
              QStringList{QStringLiteral("11|10|3.5|APLICAR CEDO|SOJA|FERRUGEM")});
    EXPECT_EQ(valor(QStringLiteral("SELECT ART_ATUAL FROM CONFIGRECEITA")).toInt(), 11);

    // A second prescription of the invoice: the item is marked, the range told exhausted and
    // the save refused; the street type used last is offered.
    TfrmReceituarioCad_Receitas_Dig_v2& g = abre();
    ASSERT_TRUE(g.localizaNota(40));
    ASSERT_TRUE(g.btnProximoClick());
    EXPECT_EQ(g.grid2->item(0, 6)->text(), QString::fromUtf8("Receituário já impresso"));
    g.alternaGera(0);
    dialogs.expect(QString::fromUtf8("Não há mais números de ART disponível...")).click(QStringLiteral("Fechar"));
    ASSERT_TRUE(g.btnProximoClick());
    EXPECT_EQ(g.cmbLogradouro->currentData().toInt(), 2);
    g.cmbTecnico->setCurrentIndex(1);
    g.chkSomenteBaixa->setChecked(true);
    dialogs.expect(kRejeitados).expect(QString::fromUtf8("Não há mais números de ART disponível...")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(g.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt(), 1);
}

TEST_F(EntradaReceita, TheLineWalkTheSwitchedProductAndTheAreaToAdjust)
{
    sql(QStringLiteral("UPDATE CONFIGRECEITA SET ART_FIN = 100, NRO_ITENS = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceituarioCad_Receitas_Dig_v2& f = abre();
    ASSERT_TRUE(f.localizaNota(40));
    ASSERT_TRUE(f.btnProximoClick());
    f.alternaGera(0);
    f.alternaGera(1);
    dialogs.expect(QStringLiteral("Quantidade de itens maior que o permitido")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(f.btnProximoClick());
    EXPECT_EQ(f.passo(), 2);
    // "Trocar produto" on the item without data: the switched product's name and data come with it.
    f.alternaGera(0);
    f.alternaGera(1);
    f.grid2->setCurrentCell(2, 0);
    f.trocaProduto(12);
    EXPECT_EQ(f.itens()[2].nomMer, QStringLiteral("FUNGICIDA Y 5L"));
    EXPECT_TRUE(f.itens()[2].temCadRec);
    EXPECT_EQ(f.itens()[2].codProMapa, QStringLiteral("1234"));
    EXPECT_EQ(f.grid2->item(2, 4)->text(), QStringLiteral("SIM"));
    f.alternaGera(2);
    ASSERT_TRUE(f.btnProximoClick());
    ASSERT_EQ(f.linhas().size(), 1);
    EXPECT_EQ(f.linhas()[0].codMer, 12);
    EXPECT_EQ(f.linhas()[0].areaTra, vk::Decimal::parse(QStringLiteral("1.7"))); // 5 / 3
    EXPECT_EQ(f.linhas()[0].diagnostico, QStringLiteral("LAGARTA"));

    // The item panel refuses numbers the columns cannot hold.
    f.btnAjustaItemClick();
    const struct {
        const char* texto;
        bool aceito;
    } casos[] = {{"abc", false}, {"1,234", false}, {"-2", false}, {"99999999999999", false}, {"0,25", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        f.edtArea->setText(QLatin1String(c.texto));
        if (!c.aceito) dialogs.expect(kRejeitados).expect(QString::fromUtf8("Area a tratar inválida")).click(QStringLiteral("Fechar"));
        EXPECT_EQ(f.btnSaveItemClick(), c.aceito);
    }
    EXPECT_EQ(f.linhas()[0].areaTra, vk::Decimal::parse(QStringLiteral("0.25")));
    f.btnVoltarClick();
    EXPECT_EQ(f.passo(), 2);
    EXPECT_TRUE(f.itens()[2].gera); // the ticks are kept
}

TEST_F(EntradaReceita, ARefusedCommitKeepsTheWizardOnTheLastStep)
{
    sql(QStringLiteral("UPDATE CONFIGRECEITA SET ART_FIN = 100"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceituarioCad_Receitas_Dig_v2& f = abre();
    ASSERT_TRUE(f.localizaNota(40));
    ASSERT_TRUE(f.btnProximoClick());
    f.alternaGera(0);
    ASSERT_TRUE(f.btnProximoClick());
    f.cmbTecnico->setCurrentIndex(1);
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    dialogs.expect(QStringLiteral("Confirmar receita ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).accept();
    EXPECT_FALSE(f.btnSalvarClick());
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_EQ(f.passo(), 3);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT ART_ATUAL FROM CONFIGRECEITA")).toInt(), 10);
    dialogs.expect(QStringLiteral("Confirmar receita ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(f.btnSalvarClick());
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_ART FROM RECEITA")).toInt(), 10);
}

TEST_F(EntradaReceita, TheListWritesDeletesAndStoresTheIssuedInvoicesNumber)
{
    sql(QStringLiteral("UPDATE CONFIGRECEITA SET ART_FIN = 100"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    TfrmReceituarioCad_Receitas_v2 lista(contexto());
    lista.resize(1340, 700);
    QList<int> impressas;
    TfrmReceituarioCad_Receitas_v2::imprimeReceita = [&](const Contexto&, int nro, bool) { impressas << nro; };
    // A write-off-only prescription is listed and not printed.
    lista.rodaDigitacao = [&](QDialog& d) {
        auto& f = static_cast<TfrmReceituarioCad_Receitas_Dig_v2&>(d);
        f.show();
        EXPECT_TRUE(f.localizaNota(40));
        EXPECT_TRUE(f.btnProximoClick());
        f.alternaGera(0);
        EXPECT_TRUE(f.btnProximoClick());
        f.cmbTecnico->setCurrentIndex(1);
        f.chkSomenteBaixa->setChecked(true);
        dialogs.expect(QStringLiteral("Confirmar receita ?")).click(QStringLiteral("Confirma"));
        EXPECT_TRUE(f.btnSalvarClick());
        return f.result();
    };
    lista.show();
    EXPECT_TRUE(lista.btnImprimir->isEnabled());
    lista.btnIncluirClick();
    EXPECT_TRUE(impressas.isEmpty());
    const int primeira = lista.nroRecAtual();
    ASSERT_GT(primeira, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_ART FROM RECEITA")).toInt(), 0);

    // "Imprimir NFE": the invoice issued through the invoice list gets its number, which the
    // prescription then carries and prints with.
    lista.rodaEmissaoNota = [&](QDialog&) {
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 512 WHERE NRO_VEN = 40"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    };
    EXPECT_TRUE(lista.btnImprimirNfe->isEnabled());
    lista.btnImprimirNfeClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM RECEITA")).toInt(), 512);
    EXPECT_EQ(impressas, QList<int>{primeira});
    lista.grab().save(png(QStringLiteral("receitas_lista")));

    // A prescription written before the sale number was kept: nothing to issue.
    sql(QStringLiteral("UPDATE RECEITA SET NRO_VEN_NOTA = 0"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    lista.reabre(primeira);
    EXPECT_FALSE(lista.btnImprimirNfe->isEnabled());
    lista.btnImprimirNfeClick();
    EXPECT_EQ(impressas.size(), 1);

    // The delete takes the lines too.
    dialogs.expect(QString::fromUtf8("Eliminar Receita Nº %1").arg(primeira)).expect(QStringLiteral("do cliente: SITIO BOA VISTA")).click(QStringLiteral("Confirma"));
    lista.btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM RECEITA")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENSRECEITA")).toInt(), 0);
    TfrmReceituarioCad_Receitas_v2::imprimeReceita = {};
    lista.FormActivate();
    EXPECT_FALSE(lista.btnImprimir->isEnabled()); // no printing installed: the button stays off
}

} // namespace

namespace {

// A new installation: the prescription units are there, and "Trocar produto" searches the
// products the register marks as needing a prescription.
TEST_F(EntradaReceita, ANewInstallationsUnitsAndTheProductSearchOfTheSwitch)
{
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("memoUnidade"), QString());
    sql(QStringLiteral("DELETE FROM CONFIG_GERAL WHERE CAMPO_REF = 'MEMOUNIDADE'"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, CAD_RECEITA) VALUES (14, 'SEMENTE', 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    uteis->FormCreate();
    uteis->chaveTerminal = QStringLiteral("USUARIO_1111AAAA");
    vk::schema::AtualizacaoDados().semeiaPadroes();
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString unidades = configGeral->Busca_Valor_ReferenciaMemo(QStringLiteral("memoUnidade"));
    for (const char* u : {"213;g", "198;Kg", "199;l", "214;ml"}) EXPECT_TRUE(unidades.contains(QLatin1String(u))) << u;
    funcoes->create_table_Cst(QStringLiteral("REC_UNIDADE_E"));
    EXPECT_EQ(funcoes->tblUnidadeE.RecordCount(), 4);

    TfrmReceituarioCad_Receitas_Dig_v2& f = abre();
    ASSERT_TRUE(f.localizaNota(40));
    ASSERT_TRUE(f.btnProximoClick());
    f.grid2->setCurrentCell(2, 0);
    dialogs.inspect([&](QDialog& d) {
        auto& j = static_cast<TfrmBusca_Cadastros&>(d);
        EXPECT_EQ(j.grid->dataSetModel().rowCount(), 3); // 11, 12 and 13; not 14
        const int linha = j.grid->dataSetModel().findPrefix(QStringLiteral("Codigo"), QStringLiteral("12"));
        ASSERT_GE(linha, 0);
        j.grid->setCurrentRecordRow(linha);
    }).click(QStringLiteral("btnOk"));
    f.btnTrocaMercadoriaClick();
    EXPECT_EQ(f.itens()[2].codMer, 12);
    EXPECT_EQ(f.itens()[2].nomMer, QStringLiteral("FUNGICIDA Y 5L"));
}

} // namespace
