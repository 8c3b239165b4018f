// Invoices typed in the entry form (offscreen, its own widgets), stored, issued from the list
// to the emitter's stand-in and read back from the text file it took: each document valid
// against the NF-e 4.00 schema and every tax of every item equal to what the test works out
// from the law, never from the code: the item's share of freight and other expenses in its ICMS,
// ST and DIFAL bases, ST over a base with the IPI less the own ICMS, the IPI in the base of a
// final consumer, the interstate rate of an imported good (4 %), DIFAL for a person and for a
// company without state registration, the share of goods a return from a purchase in boxes
// gives back; no ST to a final consumer of another state who is no contributor, the freight in
// the IPI base, expense shares over many small items, the Simples Nacional text by regime, the
// ICMS and ST a return of a purchase gives back, and an item CFOP of another destination refused
// at entry.
#include "EmissorNotaFixture.h"

#include <tests/support/EsquemaNfe.h>

#include <data/ConfigGeral.h>
#include <data/dtmClientes.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/Query.h>
#include <platform/ui/ItemGrid.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <tuple>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::test::nfe;

// An invoice as the clerk types it.
struct Digitada {
    int natureza = 0, cliente = 0;
    bool consumidor = false;
    QList<QPair<int, QString>> itens; // product, quantity as typed
    QString frete, outras;            // as typed on the tax tab
    int finalidade = 1;
    QString chaveReferida;
    QString compra; // "Incluir nota de uma compra": the search's answer (number^series^supplier)
};

// What the law gives each item's rates (the test's own, from the products' rules and the state
// table it wrote), in item order.
struct Aliquotas {
    Decimal pIcms, pMvaSt, pIcmsSt, pIcmsInter; // pIcmsInter 0: no DIFAL
};

// rate % of a value, to the cent.
Decimal pct(const Decimal& taxa, const Decimal& valor)
{
    return (taxa * valor).divide(Decimal(100), 2);
}

Decimal d(const NoNfe* n, const QString& caminho)
{
    const QString t = n->texto(caminho);
    return t.isEmpty() ? Decimal() : vk::decimalOf(t).value_or(Decimal(-999999));
}

class NfeDigitada : public vk::test::EmissorNotaFixture {
protected:
    void SetUp() override
    {
        EmissorNotaFixture::SetUp();
        if (HasFatalFailure() || bancosDoPai()) return;
        regime(3);
        for (const char* s : {
                 // 010 at 17 %, ST 17 % with MVA 40, IPI 10 %.
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS, ST_PAUTA, CST_IPI, CST_IPI_NT_V) "
                 "VALUES (2, '010', 17, 12, 17, 40, 10, 100, 'F', '50', '53')",
                 // National and imported (origin 1) goods at 17 % inside, 12 % outside.
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, IPI, BASE_ICMS, ST_PAUTA, CST_IPI, CST_IPI_NT_V) "
                 "VALUES (3, '000', 17, 12, 0, 100, 'F', '50', '53')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, IPI, BASE_ICMS, ST_PAUTA, CST_IPI, CST_IPI_NT_V) "
                 "VALUES (4, '100', 17, 12, 0, 100, 'F', '50', '53')",
                 // A national good with IPI 5 %; one with IPI 10 % bought in boxes.
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, IPI, BASE_ICMS, ST_PAUTA, CST_IPI, CST_IPI_NT_V) "
                 "VALUES (5, '000', 17, 12, 5, 100, 'F', '50', '53')",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, IPI, BASE_ICMS, ST_PAUTA, CST_IPI, CST_IPI_NT_V) "
                 "VALUES (6, '000', 17, 12, 10, 100, 'F', '50', '53')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (2, 'VENDA COM ST', '5.401', 'T', '01^01')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (3, 'VENDA A NAO CONTRIBUINTE', '6.108', 'T', '01^01')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (4, 'DEVOLUCAO DE COMPRA', '5.202', 'T', "
                 "'OUTR^49^ = ( outras operacoes de saida )')",
                 "INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (1, 'ANA', 0)",
             })
            sql(QLatin1String(s));
        const struct {
            int codigo;
            const char *nome, *preco;
            int regra;
        } produtos[] = {{3, "MOTOBOMBA", "780.30", 2},        {4, "FURADEIRA", "189.90", 3}, {5, "FURADEIRA IMPORTADA", "299.75", 4},
                        {6, "ESMERILHADEIRA", "179.80", 5}, {8, "PARAFUSO", "2.50", 6}};
        for (const auto& p : produtos)
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, "
                               "PRO_ATIVO, TEM_GRADE, COD_NCM) VALUES (:c, '', :n, 'UN', :p, 1000, :r, 0, 0, 'T', 'F', '84672999')"),
                {{QStringLiteral("c"), p.codigo}, {QStringLiteral("n"), QLatin1String(p.nome)}, {QStringLiteral("p"), QLatin1String(p.preco)},
                 {QStringLiteral("r"), p.regra}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        // A person and a company without state registration in Rio de Janeiro.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, IE, UF, CIDADE, CEP, ENDERECO, BAIRRO, COD_PAIS, NOME_PAIS) "
                           "VALUES (20, 'MARIA SOUZA', 'A', 'F', '529.982.247-25', '', 'RJ', 'RIO DE JANEIRO', '20010-000', 'RUA DO OUVIDOR, 50', "
                           "'CENTRO', 1058, 'BRASIL')"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CNPJ, IE, UF, CIDADE, CEP, ENDERECO, BAIRRO, COD_PAIS, NOME_PAIS) "
                           "VALUES (21, 'ESCRITORIO CARIOCA LTDA', 'A', 'J', '11.444.777/0001-61', '', 'RJ', 'RIO DE JANEIRO', '20010-000', "
                           "'RUA DA CARIOCA, 8', 'CENTRO', 1058, 'BRASIL')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        // The state table: 12 % from Rio Grande do Sul to Rio de Janeiro, 20 % inside Rio; a
        // poverty fund of 2 %.
        configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MemoIcms_x_Uf"), QStringLiteral("UF;RS;RJ\r\nRS;17;12\r\nRJ;12;20"));
        ajuste(QStringLiteral("Aliq_FCP"), QStringLiteral("200"));
        clientes = std::make_unique<TdtmClientes>();
    }
    void TearDown() override
    {
        clientes.reset();
        EmissorNotaFixture::TearDown();
    }

    static void escolhe(QComboBox* c, int codigo)
    {
        c->setCurrentIndex(c->findData(codigo));
        ASSERT_GE(c->currentIndex(), 0) << codigo;
    }

    // Types the invoice in the form and confirms it: the sale number stored (0: refused).
    int digita(const Digitada& n)
    {
        TfrmVendasDigBDv40 f(contexto());
        f.show();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        if (n.compra.isEmpty()) {
            f.btnIncluirClick();
        } else {
            f.buscaDocumento = [&n](const QString&) { return n.compra; };
            f.btnBuscaCompraClick();
        }
        escolhe(f.edtNat, n.natureza);
        f.edtNatExit();
        escolhe(f.edtCliente, n.cliente);
        f.edtClienteExit();
        escolhe(f.edtVendedor, 1);
        f.edtVendedorExit();
        (n.consumidor ? f.rbConsumidor : f.rbRevenda)->setChecked(true);
        f.btnItensClick();
        EXPECT_EQ(f.pgcNota->currentWidget(), f.tabItens);
        for (const auto& [produto, quantidade] : n.itens) {
            f.ADDItem();
            f.escolheProduto(produto);
            f.edtQtdEnter();
            f.edtQtd->setText(quantidade);
            EXPECT_TRUE(f.edtQtdExit());
            f.edtSubTotEnter();
            f.edtIpiExit();
        }
        f.btnTotaisClick();
        EXPECT_EQ(f.pgcNota->currentWidget(), f.tabFechamento);
        // The expenses typed on the tax tab, each box left as the clerk leaves it.
        const auto digitaDespesa = [&](const char* coluna, const QString& valor) {
            auto* e = f.findChild<QLineEdit*>(QStringLiteral("edtCalc_") + QLatin1String(coluna));
            EXPECT_TRUE(e && e->isVisibleTo(&f) && !e->isReadOnly()) << coluna;
            if (!e) return;
            e->setText(valor);
            Q_EMIT e->editingFinished();
        };
        if (!n.frete.isEmpty()) digitaDespesa("VLR_FRE", n.frete);
        if (!n.outras.isEmpty()) digitaDespesa("VLR_OUT", n.outras);
        if (!n.chaveReferida.isEmpty()) {
            f.cbTipoReferencia->setCurrentIndex(1);
            EXPECT_TRUE(f.grdReferencias->appendRow());
            f.tblRef.FieldByName(QStringLiteral("chave_Ref")).setValue(n.chaveReferida);
            f.tblRef.Post();
        }
        f.cbFinalidade->setCurrentIndex(n.finalidade - 1);
        f.pgcFechamento->setCurrentIndex(4);
        // A return has no payment of its own: "Outras operações".
        (n.finalidade == 4 ? f.rdOutro : f.rdAVista)->click();
        f.btnConfirma1Click();
        return f.NroVenGravado;
    }

    // The stored invoice issued from the list as the next number: the text file the stand-in
    // took, valid against the schema and the authority's sums, read back.
    DocumentoNfe emiteDigitada(int nroVen, int numero)
    {
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        TfrmVendasBDv40_v2 l(contexto());
        l.FormActivate();
        l.ReopenGrid_LocateNota(QString::number(nroVen));
        emite(l, numero);
        // Sent whole: nothing the console found missing.
        EXPECT_TRUE(console->emissor().memoerro.isEmpty()) << console->emissor().memoerro.toStdString();
        const QList<QByteArray> t = textosRecebidos();
        if (t.isEmpty()) {
            ADD_FAILURE() << "the stand-in took no file";
            return {};
        }
        const QString r = confereDocumento(t.last());
        EXPECT_TRUE(r.isEmpty()) << r.toStdString() << "\n" << t.last().toStdString();
        return leDocumento(t.last());
    }

    // Every item's taxes against the law: its base is its products value less its discount
    // plus its freight, insurance and other expenses (and its IPI, sold to a final consumer);
    // the ICMS is the rate over the base; the ST base the same value with the IPI, raised by
    // the margin, its tax less the own ICMS; the destination's share the difference of the
    // destination's rate and the interstate one over the same base, the poverty fund its rate
    // over it. The items' expenses add up to what was typed.
    void confereLei(const DocumentoNfe& doc, const QList<Aliquotas>& aliquotas, const Decimal& frete, const Decimal& outras,
                    const Decimal& pDest = 0, const Decimal& pFcp = 0)
    {
        ASSERT_TRUE(doc.infNFe);
        const bool consumidor = doc.infNFe->texto(QStringLiteral("ide/indFinal")) == QLatin1String("1");
        const auto dets = doc.infNFe->todos(QStringLiteral("det"));
        ASSERT_EQ(int(dets.size()), aliquotas.size());
        Decimal somaFrete, somaOutras;
        for (int k = 0; k < aliquotas.size(); ++k) {
            SCOPED_TRACE("item " + std::to_string(k + 1));
            const NoNfe* det = dets[size_t(k)];
            const Aliquotas& a = aliquotas[k];
            const NoNfe* icmsPai = det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMS"));
            ASSERT_TRUE(icmsPai && !icmsPai->filhos.empty());
            const NoNfe* icms = icmsPai->filhos.front().get();
            const Decimal vProd = d(det, QStringLiteral("prod/vProd")), vDesc = d(det, QStringLiteral("prod/vDesc")),
                          vFrete = d(det, QStringLiteral("prod/vFrete")), vSeg = d(det, QStringLiteral("prod/vSeg")),
                          vOutro = d(det, QStringLiteral("prod/vOutro")), vIpi = d(det, QStringLiteral("imposto/IPI/IPITrib/vIPI"));
            somaFrete += vFrete;
            somaOutras += vOutro;
            EXPECT_GE(vFrete, Decimal());
            EXPECT_GE(vOutro, Decimal());
            const Decimal operacao = vProd - vDesc + vFrete + vSeg + vOutro;
            // The IPI over the whole operation, its expenses with it (Decreto 7.212/2010, art. 190).
            if (const NoNfe* ipi = det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("IPI")); ipi && ipi->filho(QStringLiteral("IPITrib"))) {
                const NoNfe* t = ipi->filho(QStringLiteral("IPITrib"));
                EXPECT_EQ(d(t, QStringLiteral("vBC")), operacao);
                EXPECT_EQ(vIpi, pct(d(t, QStringLiteral("pIPI")), operacao));
            }
            const Decimal base = operacao + (consumidor ? vIpi : Decimal());
            EXPECT_EQ(d(icms, QStringLiteral("vBC")), base);
            EXPECT_EQ(d(icms, QStringLiteral("pICMS")), a.pIcms);
            const Decimal vIcms = pct(a.pIcms, base);
            EXPECT_EQ(d(icms, QStringLiteral("vICMS")), vIcms);
            // The shop's poverty fund, where the item has one: its rate over the ICMS base, and
            // over the ST base less the own.
            const Decimal pFcpItem = d(icms, QStringLiteral("pFCP")), vFcp = d(icms, QStringLiteral("vFCP"));
            EXPECT_EQ(vFcp, pct(pFcpItem, base));
            if (a.pIcmsSt > 0) {
                const Decimal baseSt = operacao + vIpi;
                const Decimal vBcSt = baseSt + pct(a.pMvaSt, baseSt);
                EXPECT_EQ(d(icms, QStringLiteral("vBCST")), vBcSt);
                EXPECT_EQ(d(icms, QStringLiteral("vICMSST")), pct(a.pIcmsSt, vBcSt) - vIcms);
                EXPECT_EQ(d(icms, QStringLiteral("vFCPST")), pct(d(icms, QStringLiteral("pFCPST")), vBcSt) - vFcp);
            } else {
                EXPECT_TRUE(icms->texto(QStringLiteral("vBCST")).isEmpty());
            }
            const NoNfe* u = det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMSUFDest"));
            if (a.pIcmsInter > 0) {
                ASSERT_TRUE(u);
                EXPECT_EQ(d(u, QStringLiteral("vBCUFDest")), base);
                EXPECT_EQ(d(u, QStringLiteral("pICMSInter")), a.pIcmsInter);
                EXPECT_EQ(d(u, QStringLiteral("pICMSUFDest")), pDest);
                EXPECT_EQ(d(u, QStringLiteral("vICMSUFDest")), pct(pDest - a.pIcmsInter, base));
                EXPECT_EQ(d(u, QStringLiteral("vFCPUFDest")), pct(pFcp, base));
            } else {
                EXPECT_EQ(u, nullptr);
            }
        }
        EXPECT_EQ(somaFrete, frete);
        EXPECT_EQ(somaOutras, outras);
        EXPECT_EQ(d(doc.infNFe.get(), QStringLiteral("total/ICMSTot/vFrete")), frete);
        EXPECT_EQ(d(doc.infNFe.get(), QStringLiteral("total/ICMSTot/vOutro")), outras);
    }

    std::unique_ptr<TdtmClientes> clientes;
};

TEST_F(NfeDigitada, TheLawsBasesRatesAndSharesOfTypedInvoices)
{
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    int numero = 0;

    // ST inside the state to a registered company: 780.30 with freight 17.66 and other
    // expenses 4.41 goes out with base 802.37, IPI 80.24 over that base, ST base 1235.65 (with
    // the IPI) and ST 73.66.
    {
        SCOPED_TRACE("ST with freight, other expenses and IPI");
        const int v = digita({2, 7, false, {{3, QStringLiteral("1")}}, QStringLiteral("17,66"), QStringLiteral("4,41")});
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        confereLei(doc, {{17, 40, 17, 0}}, 17.66_dec, 4.41_dec);
        const NoNfe* icms = doc.infNFe->filho(QStringLiteral("det"))->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMS"))->filho(QStringLiteral("ICMS10"));
        ASSERT_TRUE(icms);
        EXPECT_EQ(icms->texto(QStringLiteral("vBC")), QStringLiteral("802.37"));
        EXPECT_EQ(icms->texto(QStringLiteral("vBCST")), QStringLiteral("1235.65"));
        EXPECT_EQ(icms->texto(QStringLiteral("vICMSST")), QStringLiteral("73.66"));
        EXPECT_EQ(doc.infNFe->filho(QStringLiteral("det"))->texto(QStringLiteral("imposto/IPI/IPITrib/vBC")), QStringLiteral("802.37"));
        // 780.30 + 17.66 + 4.41 + IPI 80.24 + ST 73.66 + the poverty fund's ST 8.66 (2 % of
        // 1235.65 less 2 % of 802.37).
        EXPECT_EQ(icms->texto(QStringLiteral("vFCPST")), QStringLiteral("8.66"));
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("total/ICMSTot/vNF")), QStringLiteral("964.93"));
        // The store kept the bases the document carries.
        EXPECT_EQ(valor(QStringLiteral("SELECT CAST(BASE_ICMS AS VARCHAR(20)) || '|' || CAST(BASE_ICMS_S AS VARCHAR(20)) FROM NOTA_FISCAL WHERE NRO_VEN = :v"),
                        {{QStringLiteral("v"), v}})
                      .toString(),
                  QStringLiteral("802.37|1235.65"));
    }

    // A person of another state: the national good's interstate rate is the state table's
    // 12 %, the imported good's 4 %; each item's share of the freight and other expenses is
    // in its base and in the destination's: 189.90 + 11.79 + 2.36 = 204.05.
    {
        SCOPED_TRACE("DIFAL to a person, national and imported");
        const int v = digita({3, 20, true, {{4, QStringLiteral("1")}, {5, QStringLiteral("1")}}, QStringLiteral("30,40"), QStringLiteral("6,09")});
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        confereLei(doc, {{12, 0, 0, 12}, {4, 0, 0, 4}}, 30.40_dec, 6.09_dec, 20, 2);
        const auto dets = doc.infNFe->todos(QStringLiteral("det"));
        ASSERT_EQ(dets.size(), 2u);
        EXPECT_EQ(dets[0]->texto(QStringLiteral("imposto/ICMSUFDest/vBCUFDest")), QStringLiteral("204.05"));
        EXPECT_EQ(dets[1]->texto(QStringLiteral("imposto/ICMSUFDest/pICMSInter")), QStringLiteral("4.00"));
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("dest/indIEDest")), QStringLiteral("9"));
    }

    // A company without state registration buying as a final consumer (6.108): the DIFAL group
    // on its item, the IPI in the base: 179.80 + 8.99 = 188.79.
    {
        SCOPED_TRACE("DIFAL to a company without registration, a good with IPI");
        const int v = digita({3, 21, true, {{6, QStringLiteral("1")}}, {}, {}});
        ASSERT_GT(v, 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT E_NOTA_DIFAL FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}}).toString(),
                  QStringLiteral("T"));
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        confereLei(doc, {{12, 0, 0, 12}}, 0, 0, 20, 2);
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("dest/indIEDest")), QStringLiteral("9"));
        EXPECT_EQ(doc.infNFe->filho(QStringLiteral("det"))->texto(QStringLiteral("imposto/ICMSUFDest/vBCUFDest")), QStringLiteral("188.79"));
    }

    // A return of 6 units of a purchase of 2 boxes of 12: a quarter of the goods goes back.
    {
        SCOPED_TRACE("return from a purchase in boxes");
        const QString base = QStringLiteral("4326111122233300018155001000001234100004567");
        const QString chave = base + vk::nfe::Modulo11NFE(base);
        sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, CHAVE_NFE) VALUES (5, 1234, '1', :k)"), {{QStringLiteral("k"), chave}});
        // 24 units at 2.50 with IPI 10 %: 6.00, a quarter of it given back.
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, COD_MER, QTD_MER, MULTI, QTD_TOTAL, CONTROL, P_IPI, VLR_IPI) "
                           "VALUES (5, 1234, '1', 8, 2, 12, 24, 1, 10, 6.00)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        Digitada n{4, 7, false, {{8, QStringLiteral("6")}}, {}, {}};
        n.finalidade = 4;
        n.chaveReferida = chave;
        const int v = digita(n);
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        ASSERT_TRUE(doc.infNFe);
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("ide/finNFe")), QStringLiteral("4"));
        const NoNfe* det = doc.infNFe->filho(QStringLiteral("det"));
        EXPECT_EQ(det->texto(QStringLiteral("impostoDevol/pDevol")), QStringLiteral("25.00")); // 6 of 24 units
        EXPECT_EQ(det->texto(QStringLiteral("impostoDevol/IPI/vIPIDevol")), QStringLiteral("1.50"));
    }
}

// The law where the shop's rules say otherwise, each typed, issued and read back from the
// stand-in's file: a final consumer of another state who is no contributor pays the DIFAL only,
// never ST (EC 87/2015; ST is for the operations after the sale); many small items share a few
// cents of other expenses without a negative share; the injunction's text is a Simples Nacional
// issuer's only; a return of a purchase with ST gives back the purchase's ICMS and ST in
// proportion (and its IPI, none here); an item CFOP of another destination than the nature's is refused before the store.
TEST_F(NfeDigitada, TheLawWinsOverTheShopsRules)
{
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    for (int p = 10; p <= 17; ++p)
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, "
                           "PRO_ATIVO, TEM_GRADE, COD_NCM) VALUES (:c, '', :n, 'UN', 25.90, 1000, 3, 0, 0, 'T', 'F', '84672999')"),
            {{QStringLiteral("c"), p}, {QStringLiteral("n"), QStringLiteral("BROCA %1").arg(p)}});
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (5, 'EXPORTACAO', '7.101', 'T', '01^01')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, "
                       "PRO_ATIVO, TEM_GRADE, COD_NCM) VALUES (19, '', 'BOMBA DE EXPORTACAO', 'UN', 99.90, 1000, 3, 5, 5, 'T', 'F', '84672999')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    int numero = 0;
    const auto icmsDo = [](const NoNfe* det) {
        const NoNfe* icms = det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMS"));
        return icms && !icms->filhos.empty() ? icms->filhos.front().get() : nullptr;
    };

    // 6.108 to a person in Rio of a good whose rule is CST 010 (ST 17 % with MVA 40): no ST
    // group, CST 00, the DIFAL over the base with the freight and the IPI (a final consumer).
    {
        SCOPED_TRACE("no ST to a non-contributor of another state");
        const int v = digita({3, 20, true, {{3, QStringLiteral("1")}}, QStringLiteral("10,00"), {}});
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        confereLei(doc, {{12, 0, 0, 12}}, 10, 0, 20, 2);
        const NoNfe* icms = icmsDo(doc.infNFe->filho(QStringLiteral("det")));
        ASSERT_TRUE(icms);
        EXPECT_EQ(icms->nome, QStringLiteral("ICMS00"));
        EXPECT_EQ(icms->texto(QStringLiteral("CST")), QStringLiteral("00"));
        // 780.30 + 10.00 + IPI 79.03 (10 % of 790.30): nothing of ST in the total.
        const NoNfe* tot = doc.infNFe->filho(QStringLiteral("total"))->filho(QStringLiteral("ICMSTot"));
        EXPECT_EQ(tot->texto(QStringLiteral("vST")), QStringLiteral("0.00"));
        EXPECT_EQ(tot->texto(QStringLiteral("vNF")), QStringLiteral("869.33"));
        EXPECT_EQ(doc.infNFe->filho(QStringLiteral("det"))->texto(QStringLiteral("imposto/ICMSUFDest/vICMSUFDest")), QStringLiteral("69.55"));
        EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_ICMS_S AS VARCHAR(20)) FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}}).toString(),
                  QStringLiteral("0.00"));
    }

    // Eight items of 25.90 with other expenses of 0,06: six shares of a cent and two of none,
    // adding up to the header's; stored and written with the same total, 207.26.
    {
        SCOPED_TRACE("a few cents over many small items");
        Digitada n{1, 7, false, {}, {}, QStringLiteral("0,06")};
        for (int p = 10; p <= 17; ++p) n.itens << qMakePair(p, QStringLiteral("1"));
        const int v = digita(n);
        ASSERT_GT(v, 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)) FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}}).toString(),
                  QStringLiteral("207.26"));
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        confereLei(doc, QList<Aliquotas>(8, Aliquotas{17, 0, 0, 0}), 0, 0.06_dec);
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("total/ICMSTot/vNF")), QStringLiteral("207.26"));
        int comCentavo = 0;
        for (const NoNfe* det : doc.infNFe->todos(QStringLiteral("det"))) comCentavo += det->texto(QStringLiteral("prod/vOutro")) == QLatin1String("0.01");
        EXPECT_EQ(comCentavo, 6);
    }

    // Equal rates in Rio and between the states, no poverty fund: a DIFAL of nothing. A
    // normal-regime shop says nothing of the Simples Nacional (the text of a Simples Nacional
    // issuer: tests/fiscal).
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("MemoIcms_x_Uf"), QStringLiteral("UF;RS;RJ\r\nRS;17;12\r\nRJ;12;12"));
    ajuste(QStringLiteral("Aliq_FCP"), QStringLiteral("0"));
    {
        SCOPED_TRACE("the Simples Nacional text, normal regime");
        const int v = digita({3, 20, true, {{4, QStringLiteral("1")}}, {}, {}});
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        ASSERT_TRUE(doc.infNFe);
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("det/imposto/ICMSUFDest/vICMSUFDest")), QStringLiteral("0.00"));
        EXPECT_FALSE(doc.infNFe->texto(QStringLiteral("infAdic/infCpl")).contains(QStringLiteral("Simples Nacional")))
            << doc.infNFe->texto(QStringLiteral("infAdic/infCpl")).toStdString();
    }
    // A return of 3 of 10 units bought from another state with ST (12 % own, MVA 60, ST 17 %):
    // the purchase's ICMS and ST, three tenths of each, never the shop's margin of 40 over the
    // return's amount.
    {
        SCOPED_TRACE("return of a purchase with ST");
        const QString base = QStringLiteral("4226111122233300018155001000001235100004568");
        const QString chave = base + vk::nfe::Modulo11NFE(base);
        sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, CHAVE_NFE) VALUES (5, 1235, '1', :k)"), {{QStringLiteral("k"), chave}});
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, COD_MER, QTD_MER, MULTI, QTD_TOTAL, CONTROL, VLR_UNI, SUB_TOT, "
                           "BC_ICMS, P_ICMS, VLR_ICMS, P_MVA, BC_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST, P_IPI, VLR_IPI) "
                           "VALUES (5, 1235, '1', 3, 10, 1, 10, 1, 780.30, 7803.00, 7803.00, 12, 936.36, 60, 12484.80, 17, 1186.06, 10, 780.30)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The purchase's figures by the test's own arithmetic, in proportion.
        const auto parte = [](const Decimal& v) { return (v * Decimal(3)).divide(Decimal(10), 2); };
        Digitada n{4, 7, false, {{3, QStringLiteral("3")}}, {}, {}};
        n.finalidade = 4;
        n.chaveReferida = chave;
        const int v = digita(n);
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        ASSERT_TRUE(doc.infNFe);
        const NoNfe* icms = icmsDo(doc.infNFe->filho(QStringLiteral("det")));
        ASSERT_TRUE(icms);
        EXPECT_EQ(icms->nome, QStringLiteral("ICMS10"));
        EXPECT_EQ(d(icms, QStringLiteral("vBC")), parte(7803.00_dec));
        EXPECT_EQ(d(icms, QStringLiteral("pICMS")), 12_dec);
        EXPECT_EQ(d(icms, QStringLiteral("vICMS")), parte(936.36_dec));
        EXPECT_EQ(d(icms, QStringLiteral("pMVAST")), 60_dec);
        EXPECT_EQ(d(icms, QStringLiteral("vBCST")), parte(12484.80_dec));
        EXPECT_EQ(d(icms, QStringLiteral("pICMSST")), 17_dec);
        EXPECT_EQ(d(icms, QStringLiteral("vICMSST")), parte(1186.06_dec)); // 355.82
        EXPECT_EQ(doc.infNFe->filho(QStringLiteral("det"))->texto(QStringLiteral("impostoDevol/pDevol")), QStringLiteral("30.00"));
        EXPECT_EQ(d(doc.infNFe->filho(QStringLiteral("det")), QStringLiteral("impostoDevol/IPI/vIPIDevol")), parte(780.30_dec));
    }

    // An item whose product's nature is an export (7.101) on a sale inside the state (5.102):
    // refused at the confirmation, naming the item, the CFOP and the rule; nothing stored.
    {
        SCOPED_TRACE("an item CFOP of another destination");
        ajuste(QStringLiteral("chkNatOpe"), QStringLiteral("SIM")); // the item's CFOP from its product's nature
        const int antes = conta(QStringLiteral("NOTA_FISCAL"));
        dialogs.expect(QString::fromUtf8("CFOP do item 1 (BOMBA DE EXPORTACAO): 7.101 é de saída para o exterior, e a natureza da operação "
                                         "(CFOP 5.102) é de saída para dentro do estado"))
            .accept();
        EXPECT_EQ(digita({1, 7, false, {{19, QStringLiteral("1")}}, {}, {}}), 0);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), antes);
    }
}

// A return gives back the taxes of the document it references, in proportion to the quantity
// returned, never what the product's own rule gives over the return's amount; each typed (or
// begun from the purchase with "Incluir nota de uma compra"), stored, issued and read back, every
// value worked out here from the referenced document: 50 discs bought at 25.00 with IPI 5 %
// (62.50; the product's sales rule has none) and 50 pumps bought at 25.00 with IPI 5 % and ST
// (12 % own, MVA 40, ST 17 % over the goods and their IPI), returned in part and whole; and a
// customer giving back 2 of the 5 grinders the shop sold with freight (IPI 5 % over the goods and
// the freight), where the product's rule over the two alone would give less.
TEST_F(NfeDigitada, AReturnTakesItsTaxesFromTheReferencedDocument)
{
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    ajuste(QStringLiteral("Aliq_FCP"), QStringLiteral("0")); // no poverty fund: the writer leaves it off a return
    for (const auto& [codigo, nome, regra] : {std::tuple{30, "DISCO DE CORTE", 3}, std::tuple{31, "BOMBA SUBMERSA", 2}})
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, VLR_VEN, QTD_EST, COD_TRI_ICM, CFOP_EST, CFOP_FORA, "
                           "PRO_ATIVO, TEM_GRADE, COD_NCM) VALUES (:c, '', :n, 'UN', 25.00, 1000, :r, 0, 0, 'T', 'F', '84672999')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("r"), regra}});
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (6, 'DEVOLUCAO DE VENDA', '1.411', 'T', "
                       "'OUTR^98^ = ( outras operacoes de entrada )')"));
    // The purchases, their taxes by the law: IPI 5 % of 1250.00; the pump's ST base the goods
    // and their IPI raised by 40 %, its ST 17 % of that less the own 12 %.
    const Decimal produtos = Decimal(50) * 25.00_dec, ipi = pct(5, produtos), icms = pct(12, produtos);
    const Decimal baseSt = (produtos + ipi) + pct(40, produtos + ipi), st = pct(17, baseSt) - icms;
    const auto chaveDe = [](const QString& base) { return base + vk::nfe::Modulo11NFE(base); };
    const QString chaveDisco = chaveDe(QStringLiteral("4326111122233300018155001000002001100004567")),
                  chaveBomba = chaveDe(QStringLiteral("4326111122233300018155001000002002100004568"));
    for (const auto& [nota, chave, produto, comSt] : {std::tuple{2001, chaveDisco, 30, false}, std::tuple{2002, chaveBomba, 31, true}}) {
        sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, CHAVE_NFE) VALUES (7, :n, '1', :k)"),
            {{QStringLiteral("n"), nota}, {QStringLiteral("k"), chave}});
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, COD_MER, QTD_MER, MULTI, QTD_TOTAL, CONTROL, VLR_UNI, SUB_TOT, "
                           "P_IPI, VLR_IPI, BC_ICMS, P_ICMS, VLR_ICMS, P_MVA, BC_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST) "
                           "VALUES (7, :n, '1', :p, 50, 1, 50, 1, 25.00, :prod, 5, :ipi, :prod, 12, :icms, :mva, :bst, :pst, :st)"),
            {{QStringLiteral("n"), nota}, {QStringLiteral("p"), produto}, {QStringLiteral("prod"), QVariant::fromValue(produtos)},
             {QStringLiteral("ipi"), QVariant::fromValue(ipi)}, {QStringLiteral("icms"), QVariant::fromValue(icms)},
             {QStringLiteral("mva"), comSt ? 40 : 0}, {QStringLiteral("bst"), QVariant::fromValue(comSt ? baseSt : Decimal())},
             {QStringLiteral("pst"), comSt ? 17 : 0}, {QStringLiteral("st"), QVariant::fromValue(comSt ? st : Decimal())}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    int numero = 0;
    const auto total = [this](int v) {
        return vk::decimalOf(valor(QStringLiteral("SELECT VLR_TOTAL FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}})).value_or(Decimal(-1));
    };
    struct Caso {
        const char* nome;
        int produto, quantidade;
        QString chave, compra;
        bool comSt;
    };
    const Caso casos[] = {
        {"10 of 50 discs", 30, 10, chaveDisco, {}, false},
        {"all 50 discs", 30, 50, chaveDisco, {}, false},
        {"10 of 50 pumps with ST", 31, 10, chaveBomba, {}, true},
        {"all 50 pumps with ST", 31, 50, chaveBomba, {}, true},
        {"all 50 discs through \"Incluir nota de uma compra\"", 30, 50, {}, QStringLiteral("2001^1^7"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Digitada n{4, 7, false, {}, {}, {}};
        if (c.compra.isEmpty()) n.itens = {{c.produto, QString::number(c.quantidade)}};
        n.finalidade = 4;
        n.chaveReferida = c.chave;
        n.compra = c.compra;
        const int v = digita(n);
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        ASSERT_TRUE(doc.infNFe);
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("ide/finNFe")), QStringLiteral("4"));
        const auto parte = [&](const Decimal& valor) { return (valor * Decimal(c.quantidade)).divide(Decimal(50), 2); };
        const NoNfe* det = doc.infNFe->filho(QStringLiteral("det"));
        ASSERT_TRUE(det);
        const Decimal vProd = Decimal(c.quantidade) * 25.00_dec;
        EXPECT_EQ(d(det, QStringLiteral("prod/vProd")), vProd);
        EXPECT_EQ(d(det, QStringLiteral("impostoDevol/pDevol")), (Decimal(c.quantidade) * Decimal(100)).divide(Decimal(50), 2));
        EXPECT_EQ(d(det, QStringLiteral("impostoDevol/IPI/vIPIDevol")), parte(ipi));
        EXPECT_EQ(det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("IPI")), nullptr); // given back, not charged
        const NoNfe* tot = doc.infNFe->filho(QStringLiteral("total"))->filho(QStringLiteral("ICMSTot"));
        EXPECT_EQ(d(tot, QStringLiteral("vIPIDevol")), parte(ipi));
        EXPECT_EQ(d(tot, QStringLiteral("vIPI")), Decimal());
        const Decimal vSt = c.comSt ? parte(st) : Decimal();
        EXPECT_EQ(d(tot, QStringLiteral("vST")), vSt);
        Decimal fcpSt;
        if (c.comSt) {
            const NoNfe* icmsSt = det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMS"))->filho(QStringLiteral("ICMS10"));
            ASSERT_TRUE(icmsSt);
            EXPECT_EQ(d(icmsSt, QStringLiteral("vBCST")), parte(baseSt));
            EXPECT_EQ(d(icmsSt, QStringLiteral("vICMSST")), parte(st));
            // The shop's poverty fund follows the bases given back: its rate over the ST base
            // less the fund over the own base.
            fcpSt = pct(d(icmsSt, QStringLiteral("pFCPST")), parte(baseSt)) - d(icmsSt, QStringLiteral("vFCP"));
            EXPECT_EQ(d(icmsSt, QStringLiteral("vFCPST")), fcpSt);
        }
        // The total: the goods, the IPI given back, the ST and its fund, stored as the document says.
        const Decimal vNf = vProd + parte(ipi) + vSt + fcpSt;
        EXPECT_EQ(d(tot, QStringLiteral("vNF")), vNf);
        // The store keeps the IPI given back in the invoice's IPI and total.
        EXPECT_EQ(vk::decimalOf(valor(QStringLiteral("SELECT VLR_IPI FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}})).value_or(Decimal(-1)),
                  parte(ipi));
        EXPECT_EQ(total(v), vNf);
    }

    // The shop's own sale: 5 grinders of 179.80 with freight 10.00; its IPI 5 % over the goods
    // and the freight, as the document the customer holds says.
    const int venda = digita({1, 7, false, {{6, QStringLiteral("5")}}, QStringLiteral("10,00"), {}});
    ASSERT_GT(venda, 0);
    const DocumentoNfe vendida = emiteDigitada(venda, ++numero);
    ASSERT_TRUE(vendida.infNFe);
    const Decimal ipiVenda = pct(5, Decimal(5) * 179.80_dec + 10.00_dec); // 45.45
    ASSERT_EQ(d(vendida.infNFe.get(), QStringLiteral("total/ICMSTot/vIPI")), ipiVenda);
    {
        SCOPED_TRACE("a customer gives back 2 of the 5 grinders");
        Digitada n{6, 7, false, {{6, QStringLiteral("2")}}, {}, {}};
        n.finalidade = 4;
        n.chaveReferida = vendida.chave;
        const int v = digita(n);
        ASSERT_GT(v, 0);
        const DocumentoNfe doc = emiteDigitada(v, ++numero);
        ASSERT_TRUE(doc.infNFe);
        EXPECT_EQ(doc.infNFe->texto(QStringLiteral("ide/tpNF")), QStringLiteral("0"));
        const NoNfe* det = doc.infNFe->filho(QStringLiteral("det"));
        ASSERT_TRUE(det);
        EXPECT_EQ(det->texto(QStringLiteral("prod/CFOP")), QStringLiteral("1411"));
        // 2 of 5: 40 %, and two fifths of the sale's IPI (the rule over 359.60 alone: 17.98).
        const Decimal devolvido = (ipiVenda * Decimal(2)).divide(Decimal(5), 2);
        EXPECT_EQ(d(det, QStringLiteral("impostoDevol/pDevol")), 40_dec);
        EXPECT_EQ(d(det, QStringLiteral("impostoDevol/IPI/vIPIDevol")), devolvido);
        EXPECT_EQ(d(doc.infNFe.get(), QStringLiteral("total/ICMSTot/vIPIDevol")), devolvido);
        EXPECT_EQ(d(doc.infNFe.get(), QStringLiteral("total/ICMSTot/vNF")), Decimal(2) * 179.80_dec + devolvido);
        EXPECT_EQ(total(v), Decimal(2) * 179.80_dec + devolvido);
    }
}

// A return or a complementary invoice typed without its referenced document is refused at the
// confirmation with the field it lacks, and nothing is stored.
TEST_F(NfeDigitada, AReturnOrAComplementWithoutItsDocumentIsRefused)
{
    for (const auto& [finalidade, diz] : {std::pair{4, "finalidade 4 - Devolução precisa do documento"},
                                          std::pair{2, "finalidade 2 - Complementar precisa do documento"}}) {
        SCOPED_TRACE(finalidade);
        const int antes = conta(QStringLiteral("NOTA_FISCAL"));
        dialogs.expect(QString::fromUtf8("Documento referenciado: a nota de ") + QString::fromUtf8(diz)).accept();
        Digitada n{finalidade == 4 ? 4 : 1, 7, false, {{4, QStringLiteral("1")}}, {}, {}};
        n.finalidade = finalidade;
        EXPECT_EQ(digita(n), 0);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), antes);
    }
}

} // namespace
