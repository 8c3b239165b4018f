// The CT-e entry window: a new CT-e as it starts, every rejected field listed together with
// what was typed kept, bad amounts that cannot be typed or read, and a save that stores the
// CT-e once and closes with OK.
#include "ChavesTeste.h"
#include <tests/support/DadosDoTeste.h>
#include "CteFixture.h"
#include "RespostasBusca.h"

#include <fiscal/cte/frmCteDig.h>
#include <platform/ui/DataSetModel.h>
#include <platform/ui/ItemGrid.h>
#include <tests/support/ScriptedDialogs.h>

#include <data/dtmAplicativo.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using vk::test::respondeArquivo;
using vk::test::respondeCidade;

class CteDigitacao : public vk::test::CteFixture {
protected:
    void SetUp() override
    {
        CteFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (1, 'PRESTACAO DE SERVICO DE TRANSPORTE', 'T', '5.353')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (2, 'VENDA', 'T', '5.102')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (2, 'CARLA', 1.5)"));
        sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'MOTORISTA UM')"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI) VALUES (1, 0, 'TRUCK', 'AAA1111', 'RS')"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI) VALUES (3, 0, 'CARRETA', 'BBB2222', 'RS')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        form = std::make_unique<TfrmCteDig>(contexto(), 3);
        form->show();
    }
    void TearDown() override
    {
        form.reset();
        CteFixture::TearDown();
    }
    // Types the valid CT-e of the fixture into the window.
    void digita()
    {
        TfrmCteDig& f = *form;
        f.btnIncluirCteClick();
        f.edtNat->setCurrentIndex(f.edtNat->findData(1));
        f.edtNatClick();
        f.escolheCidade(true, QStringLiteral("PORTO ALEGRE"), QStringLiteral("RS"));
        f.escolheCidade(false, QStringLiteral("CHAPECO"), QStringLiteral("SC"));
        f.edtRemetente->setCurrentIndex(f.edtRemetente->findData(7));
        f.edtDestinatario->setCurrentIndex(f.edtDestinatario->findData(8));
        f.edtMotorista->setCurrentIndex(f.edtMotorista->findData(1));
        f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(2));
        f.edtVendedorClick();
        f.edtProdPredo->setText(QStringLiteral("GRAOS"));
        f.tblItens.AppendRecord({55, 123, 1, QDate(2026, 12, 9), QStringLiteral("5102"), QStringLiteral("43261211222333000181550010000001231000001230"),
                                 QVariant(), vk::Decimal(1000), vk::Decimal(1000), QVariant(), QVariant(), QVariant(), QVariant()});
        f.tblUnidade.AppendRecord({1, QStringLiteral("PESO BRUTO"), vk::Decimal(500)});
        f.tblUnidade.AppendRecord({3, QStringLiteral("VOLUMES"), vk::Decimal(10)});
        f.gridNotas->cellChanged(0, QStringLiteral("vTot"));
        f.edtVeic1->setCurrentIndex(f.edtVeic1->findData(1));
        f.edtVeic3->setCurrentIndex(f.edtVeic3->findData(3));
        f.edtValorFrete->setText(QStringLiteral("1.000,00"));
        f.edtAliqIcms->setText(QStringLiteral("12"));
        f.CalculaValores();
    }
    std::unique_ptr<TfrmCteDig> form;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(CteDigitacao, ANewCteStartsAsTheInstallationLeavesIt)
{
    EXPECT_FALSE(form->pgcCte->isEnabled());
    form->btnIncluirCteClick();
    EXPECT_TRUE(form->pgcCte->isEnabled());
    EXPECT_FALSE(form->btnIncluirCte->isEnabled());
    EXPECT_EQ(form->edtNat->count(), 1); // only the natures of transport
    EXPECT_EQ(form->edtVeic1->count(), 2);
    EXPECT_EQ(form->edtDtEmis->date(), QDate::currentDate());
    EXPECT_EQ(form->edtDataPrevista->date(), QDate::currentDate().addDays(1));
    EXPECT_EQ(form->edtValorBaseIcms->text(), QStringLiteral("100,00"));
    EXPECT_EQ(form->edtVezes->text(), QStringLiteral("1"));
    EXPECT_TRUE(form->edtNomeSeg->text().isEmpty()); // a first CT-e proposes no insurance
    EXPECT_FALSE(form->pnlCaixa->isHidden()); // a CIF freight with the installation's book setting on
    form->edtFormaPgto->setCurrentIndex(1);
    form->edtFormaPgtoClick();
    EXPECT_FALSE(form->pnlReceber->isHidden());
    EXPECT_EQ(form->edtDataVenc->date(), QDate::currentDate().addDays(30));
}

TEST_F(CteDigitacao, EveryRejectedFieldTogetherAndWhatWasTypedKept)
{
    form->btnIncluirCteClick();
    form->edtProdPredo->setText(QStringLiteral("GRAOS"));
    dialogs.expect(QStringLiteral("Confirma CTe ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("CFOP não informado."))
        .expect(QString::fromUtf8("Cliente remetente não informado."))
        .expect(QString::fromUtf8("E preciso informar ao menos uma nota fiscal."))
        .expect(QString::fromUtf8("Deve ser informado ao menos 1 veículo."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnConfirmaCteClick());
    EXPECT_EQ(form->edtProdPredo->text(), QStringLiteral("GRAOS"));
    EXPECT_TRUE(form->btnConfirmaCte->isEnabled());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 0);
}

// A note's key mistyped where the grid's own check does not see it (a note already in the
// table): the confirmation refuses the CT-e naming the note and the rule, nothing stored.
TEST_F(CteDigitacao, AMistypedNfeKeyIsRefusedAtConfirmation)
{
    digita();
    form->tblItens.First();
    form->tblItens.Edit();
    form->tblItens.FieldByName(QStringLiteral("chavenfe")).setValue(QStringLiteral("43261211222333000181550010000001231000001239"));
    form->tblItens.Post();
    dialogs.expect(QStringLiteral("Confirma CTe ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Chave NF-e da nota 1: Dígito verificador da NFE não confere."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnConfirmaCteClick());
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CTE")).toInt(), 0);
}

TEST_F(CteDigitacao, BadAmountsCannotBeTypedOrAreRefused)
{
    struct Caso {
        const char* digitado;
        const char* fica;
        const char* total;
    };
    const Caso casos[] = {{"abc", "", "0,00"}, {"-5", "5", "5,00"}, {"1.250,5", "1.250,5", "1.250,50"}, {"1,2,3", "1,2,3", "0,00"}};
    form->btnIncluirCteClick();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        form->edtValorFrete->clear();
        QTest::keyClicks(form->edtValorFrete, QString::fromUtf8(c.digitado));
        EXPECT_EQ(form->edtValorFrete->text(), QString::fromUtf8(c.fica));
        form->CalculaValores();
        EXPECT_EQ(form->edtValorTotalServico->text(), QString::fromUtf8(c.total));
    }
    // An amount that cannot be read is no freight.
    dialogs.expect(QStringLiteral("Confirma CTe ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8("Valor do frete não informado.")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnConfirmaCteClick());
}

TEST_F(CteDigitacao, TheSaveStoresTheCteOnceAndClosesWithOk)
{
    digita();
    EXPECT_EQ(form->EDTCFOP->text(), QStringLiteral("5353"));
    EXPECT_EQ(form->edtComissao->text(), QStringLiteral("1,50"));
    EXPECT_EQ(form->edtVlrTotMercad->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(form->edtValorTotalServico->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(form->edtBaseIcm->text(), QStringLiteral("1.000,00"));
    EXPECT_EQ(form->edtValorIcm->text(), QStringLiteral("120,00"));
    dialogs.expect(QStringLiteral("Confirma CTe ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnConfirmaCteClick());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_CTE, CFOP_NAT, COD_REMET, COD_DESTI, CAST(VLR_TOT AS VARCHAR(20)), CAST(VLR_ICMS AS VARCHAR(20)), "
                                    "CAST(COM_VEN AS VARCHAR(20)), CID_INI, UF_FIM FROM CTE")),
              QStringList{QStringLiteral("%1|5353|7|8|1000.00|120.00|1.50|PORTO ALEGRE|SC").arg(form->codigoGravado())});
    EXPECT_EQ(itens(), (QStringList{"NOTA|1", "SEGURO|1", "UNIDADE|4", "UNIDADE|5", "VEICULO|3", "VEICULO|4"}));
}

TEST_F(CteDigitacao, ACifFreightWithTheBookOnIsPostedWhicheverTabIsShown)
{
    caixaGeral();
    ajuste(QStringLiteral("pc_Venda_Vista"), QStringLiteral("1.1.1"));
    ajuste(QStringLiteral("pc_Ven_din"), QStringLiteral("5"));
    {
        vk::test::DadosDoTeste dados{caixaVKQ.get()};
        caixaVKQ->INSERTFILE(QStringLiteral("CONTAS_DINHEIRO"), {"COD_CON", "5", "NOM_CON", "CAIXA DA LOJA"});
    }
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    form = std::make_unique<TfrmCteDig>(contexto(), 3);
    form->show();
    digita();
    EXPECT_EQ(form->edtPlanoContas->text(), QStringLiteral("1.1.1"));
    EXPECT_EQ(form->pc_Rec_Din->currentText(), QStringLiteral("CAIXA DA LOJA"));
    form->pgcCte->setCurrentIndex(0);
    dialogs.expect(QStringLiteral("Confirma CTe ?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnConfirmaCteClick());
    const QString n = QString::number(form->codigoGravado());
    EXPECT_EQ(caixaGeralMovimentos(), QStringList{QStringLiteral("1000.00|5|CTE %1  REMETENTE LTDA").arg(n)});
    EXPECT_EQ(lancamentos(), QStringList{QStringLiteral("3|1000.00|CTE a vista %1  REMETENTE LTDA").arg(n)});
}

} // namespace

namespace {

using vk::test::nfe::kChaveNfe;

// An NF-e written by the test (the public layout's tags), read into the note being typed; a file
// that is no NF-e changes nothing.
TEST_F(CteDigitacao, TheXmlButtonFillsTheNoteBeingTyped)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString nfe = pasta.filePath(QStringLiteral("nfe.xml"));
    {
        QFile f(nfe);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe"
                + kChaveNfe.toLatin1() + "\" versao=\"4.00\"><ide><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
                "<dhEmi>2026-12-09T10:00:00-03:00</dhEmi></ide><det nItem=\"1\"><prod><cProd>1</cProd><xProd>Soja em grao</xProd>"
                "<CFOP>5102</CFOP><vProd>900.00</vProd></prod></det><total><ICMSTot><vBC>900.00</vBC><vICMS>108.00</vICMS><vBCST>0.00</vBCST>"
                "<vST>0.00</vST><vProd>900.00</vProd><vNF>950.50</vNF></ICMSTot></total></infNFe></NFe></nfeProc>");
    }
    const QString lixo = pasta.filePath(QStringLiteral("lixo.xml"));
    {
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<pedido><numero>1</numero></pedido>");
    }
    form->btnIncluirCteClick();
    // The button's file chooser goes through the modal door, so it is answered like any window.
    respondeArquivo(dialogs, lixo);
    dialogs.expect(QString()).click(QStringLiteral("Fechar"));
    form->btnxml->click();
    EXPECT_EQ(form->tblItens.RecordCount(), 0);
    respondeArquivo(dialogs, nfe);
    form->btnxml->click();
    EXPECT_EQ(dialogs.pending(), 0);
    // The goods value shows the note read at once, before the note is left.
    EXPECT_EQ(form->edtVlrTotMercad->text(), QStringLiteral("950,50"));
    ASSERT_TRUE(form->gridNotas->postRow());
    ASSERT_EQ(form->tblItens.RecordCount(), 1);
    const vk::cte::CteDigitado c = form->cteDaTela();
    ASSERT_EQ(c.notas.size(), 1);
    const vk::cte::NotaCte& n = c.notas[0];
    EXPECT_EQ(n.modelo, 55);
    EXPECT_EQ(n.numero, 1234);
    EXPECT_EQ(n.serie, 1);
    EXPECT_EQ(n.data, QDate(2026, 12, 9));
    EXPECT_EQ(n.cfop, QStringLiteral("5102"));
    EXPECT_EQ(n.chave, kChaveNfe);
    EXPECT_EQ(n.vprod, vk::Decimal(900));
    EXPECT_EQ(n.vtot, vk::Decimal::parse("950.50"));
    EXPECT_EQ(n.vicms, vk::Decimal(108));
    EXPECT_EQ(form->edtProdPredo->text(), QStringLiteral("SOJA EM GRAO"));
    EXPECT_EQ(form->edtVlrTotMercad->text(), QStringLiteral("950,50"));
}

// The towns come from the city search, a window of its own shown through the modal door.
TEST_F(CteDigitacao, TheCitySearchesGiveTheStartAndEndTowns)
{
    form->btnIncluirCteClick();
    struct Caso {
        QToolButton* botao;
        const char* uf;
        const char* inicio;
        QLineEdit *ufTela, *cidadeTela;
        const char* cidade;
    };
    for (const Caso& c : {Caso{form->btnBuscaCidadeini, "RS", "PORTO ALE", form->edtUfIni, form->edtCidIni, "PORTO ALEGRE"},
                          Caso{form->btnBuscaCidadeFim, "SC", "CHAPEC", form->edtUfFim, form->edtCidFim, "CHAPECO"}}) {
        respondeCidade(dialogs, QLatin1String(c.uf), QLatin1String(c.inicio));
        c.botao->click();
        EXPECT_EQ(dialogs.pending(), 0) << c.cidade;
        EXPECT_EQ(c.ufTela->text(), QLatin1String(c.uf));
        EXPECT_EQ(c.cidadeTela->text(), QLatin1String(c.cidade));
    }
    // Left without a choice, the town stays.
    dialogs.click(QStringLiteral("btnCancelar"));
    form->btnBuscaCidadeFim->click();
    EXPECT_EQ(form->edtCidFim->text(), QStringLiteral("CHAPECO"));
}

} // namespace

namespace {

// Each note model has its own required fields; a refused note stays in the grid's edit.
TEST_F(CteDigitacao, TheNotesOfEachModelAndTheirBadInput)
{
    struct Caso {
        const char* nome;
        int modelo, numero, serie;
        const char *cfop, *chave, *prod, *tot;
        QStringList recusas; // empty: accepted
    };
    const Caso casos[] = {
        {"an NF-e with a good key", 55, 0, 0, "", "43231211222333000181550010000012341123456780", "0", "0", {}},
        {"an NF-e whose check digit is wrong", 55, 0, 0, "", "43231211222333000181550010000012341123456781", "0", "0",
         {QString::fromUtf8("Dígito verificador da NFE não confere.")}},
        {"a declaration with number and total", 0, 7, 0, "", "", "0", "10", {}},
        {"an empty declaration", 0, 0, 0, "", "", "0", "0",
         {QString::fromUtf8("Número da declaraca não informado"), QString::fromUtf8("Valor da declaracao não informado")}},
        {"a complete paper note", 1, 5, 1, "5102", "", "100", "100", {}},
        {"an empty producer's note", 4, 0, -1, "", "", "0", "0",
         {QString::fromUtf8("Número da nota não informado"), QString::fromUtf8("Série da nota inválido"), QString::fromUtf8("CFOP não informado"),
          QString::fromUtf8("Valor dos produtos não informado"), QString::fromUtf8("Valor total da nota não informado")}},
    };
    form->btnIncluirCteClick();
    vk::ui::ItemGrid& g = *form->gridNotas;
    vk::ui::DataSetModel& m = g.dataSetModel();
    auto coluna = [&](const char* f) {
        const QList<vk::ui::GridColumn> c = m.columns();
        for (int i = 0; i < c.size(); ++i)
            if (c[i].fieldName.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    int aceitas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(g.appendRow());
        const int r = m.editingRow();
        m.setData(m.index(r, coluna("modelo")), c.modelo);
        m.setData(m.index(r, coluna("nro_nota")), c.numero);
        m.setData(m.index(r, coluna("serie")), c.serie);
        m.setData(m.index(r, coluna("cfop")), QString::fromUtf8(c.cfop));
        m.setData(m.index(r, coluna("chavenfe")), QString::fromUtf8(c.chave));
        m.setData(m.index(r, coluna("vProd")), vk::Decimal::parse(QLatin1String(c.prod)));
        m.setData(m.index(r, coluna("vTot")), vk::Decimal::parse(QLatin1String(c.tot)));
        if (!c.recusas.isEmpty()) {
            auto& a = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& x : c.recusas) a.expect(x);
            a.click(QStringLiteral("OK"));
            EXPECT_FALSE(g.postRow());
            g.cancelRow();
        } else {
            EXPECT_TRUE(g.postRow());
            ++aceitas;
        }
        EXPECT_EQ(form->tblItens.RecordCount(), aceitas);
    }
    // The goods value is the accepted notes' total.
    EXPECT_EQ(form->edtVlrTotMercad->text(), QStringLiteral("110,00"));
}

} // namespace
