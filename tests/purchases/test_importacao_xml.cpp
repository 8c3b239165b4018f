// A supplier's NF-e XML file read into a new purchase note, on files written here in the 4.00
// layout (each checked against the public schema first) and real databases: the links by
// barcode, by the supplier-code map and by hand, the supplier found, reactivated or registered,
// the MVA derived, the lots, the confirmation's refusals, the hand-over to the entry form and the
// store once; bad files refused with nothing written.
#include "ComprasFixture.h"
#include "NfeFornecedorTeste.h"

#include <tests/fiscal/ChavesTeste.h>
#include <tests/support/EsquemaNfe.h>

#include <base/frmfuncvkq.h>
#include <purchases/rules/GravacaoCompra.h>
#include <purchases/ImportacaoXmlCompra.h>
#include <purchases/frmCompras_V2_Lancar.h>
#include <purchases/frmCompras_V2_Lancar_Xml.h>
#include <purchases/frmCompras_V2_Lancar_Xml_Ajustes.h>
#include <registers/products/frmMercadorias_V2.h>

#include <QDir>
#include <map>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace vk::compras;
using namespace vk::literals;
using vk::Decimal;
using namespace vk::test::compras;

class ImportacaoXmlCompra : public vk::test::ComprasFixture {
protected:
    void SetUp() override
    {
        ComprasFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, REF_MER, NOM_MER, UNI_MER, PRO_ATIVO, COD_TRI_ICM) VALUES "
                           "(504, '', 'PAR-1', 'PARAFUSO SEXTAVADO', 'CX', 'T', 5)"));
        sql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR_STR, COD_MER_VORLEN) VALUES (1, 'F-200', 502)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        form.reset();
        janela.reset();
        ComprasFixture::TearDown();
    }
    QString grava(const QByteArray& conteudo, const QString& nome = QStringLiteral("nota.xml"))
    {
        QFile f(pasta.path() + QLatin1Char('/') + nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    }
    TfrmCompras_V2_Lancar_Xml& abre()
    {
        janela = std::make_unique<TfrmCompras_V2_Lancar_Xml>(contexto());
        janela->show();
        return *janela;
    }
    void carrega(TfrmCompras_V2_Lancar_Xml& j, const QString& arquivo)
    {
        j.escolheArquivo = [arquivo] { return arquivo; };
        j.btnxmlClick();
    }
    int conta(const QString& sqlContagem) { return valor(sqlContagem).toInt(); }
    QTemporaryDir pasta;
    std::unique_ptr<TfrmCompras_V2_Lancar_Xml> janela;
    std::unique_ptr<TfrmCompras_V2_Lancar> form;
};

// End to end: loaded, linked, corrected, confirmed, handed to the entry form and stored once;
// the same file again is refused at load.
TEST_F(ImportacaoXmlCompra, ANoteOfThreeItemsEntersOnceThroughTheEntryForm)
{
    const QString arquivo = grava(escreve(notaDeTres()));
    form = std::make_unique<TfrmCompras_V2_Lancar>(contexto());
    form->ControlaLotes = true;
    form->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->btnincluirXml->isEnabled());
    form->mostraImportacao = [&](TfrmCompras_V2_Lancar_Xml& j) {
        carrega(j, arquivo);
        const ImportacaoXml& imp = j.importacao();
        EXPECT_EQ(imp.codFornecedor, 1);
        EXPECT_EQ(imp.localOperacao, QStringLiteral("E"));
        EXPECT_EQ(imp.itens[0].item.codMer, 501); // barcode
        EXPECT_FALSE(imp.itens[0].temQueGravar);
        EXPECT_EQ(imp.itens[1].item.codMer, 502); // map
        EXPECT_EQ(imp.itens[2].item.codMer, 0);
        EXPECT_TRUE(imp.itens[2].temQueGravar);
        EXPECT_EQ(imp.itens[0].nomeFor, QStringLiteral("PRODUTO F-100 ACUCAR"));
        EXPECT_EQ(imp.lotes.size(), 1); // only the item with lots
        EXPECT_EQ(imp.parcelas.size(), 2);
        EXPECT_EQ(j.lblvlrtot->text(), QStringLiteral("300,00"));
        // Confirming now: the unlinked item and the sale CFOPs are refused, nothing written.
        dialogs.expect(QStringLiteral("Campos rejeitados:"))
            .expect(QString::fromUtf8("Produto F-300 - PRODUTO F-300 ACUCAR\n não vinculado a seu fornecedor."))
            .expect(QString::fromUtf8(" com CFOP inválido: 5102"))
            .click(QStringLiteral("Fechar"));
        j.btnConfirmaClick();
        EXPECT_EQ(j.result(), 0);
        // "Localizar": the map row is written at once.
        j.escolheProduto = [](const ItemXmlCompra& it) { return it.codFor == QLatin1String("F-300") ? 504 : 0; };
        j.localizaItem(2);
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DE_PARA WHERE COD_FOR = 1 AND COD_MER_FOR_STR = 'F-300' AND COD_MER_VORLEN = 504")), 1);
        j.aplicaNatureza(0, 10, true);
        j.btnConfirmaClick();
        return j.result();
    };
    form->btnincluirXmlClick();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_TRUE(form->NotaDeXml);
    NotaCompra n = form->nota();
    EXPECT_EQ(n.cab.codFor, 1);
    EXPECT_EQ(n.cab.nroNot, 1234);
    EXPECT_EQ(n.cab.codNat, 10);
    EXPECT_EQ(n.cab.chaveNfe, chaveDe(QStringLiteral("11222333000181"), 1234));
    ASSERT_EQ(n.itens.size(), 3);
    EXPECT_EQ(n.itens[2].codMer, 504);
    EXPECT_EQ(n.itens[0].cfop, QStringLiteral("1.102"));
    EXPECT_EQ(n.itens[0].qtdTotal, 2_dec);
    EXPECT_EQ(form->parcelas().size(), 2);
    // Barcode links write no map row; the map had F-200 and the click F-300.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DE_PARA WHERE COD_MER_FOR_STR IS NOT NULL")), 2);

    n.parcelas = form->parcelas();
    OpcoesGravacao o;
    o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA SUL");
    o.chkParcelas = true;
    o.nParcelas = 2;
    const Decimal antes = valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 501")).value<Decimal>();
    ASSERT_TRUE(GravaCompra(contexto(), *funcoes, n, o).gravou());
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 501")).value<Decimal>(), antes + 2_dec);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR WHERE NRO_TIT STARTING WITH '1234 '")), 2);

    // The same file again: refused at load, naming the stored note.
    auto& j = abre();
    dialogs.expect(QString::fromUtf8("já está lançada na nota 1234 do fornecedor 1")).click(QStringLiteral("Fechar"));
    carrega(j, arquivo);
    EXPECT_FALSE(j.carregado());
    EXPECT_FALSE(j.btnConfirma->isEnabled());
    EXPECT_EQ(dialogs.pending(), 0);
}

// A supplier's note taxed by PIS/COFINS (its own situation, a sale's, 01), entered through the
// entry form on the installation's default ("Atualizar valores de custo e venda" ticked): the
// note keeps the PIS/COFINS the file states, and the product its new average and purchase costs,
// each checked against the test's own SQL.
TEST_F(ImportacaoXmlCompra, TheNotesPisCofinsAndTheProductsCostAreStored)
{
    config->Grava_Valor_Referencia(QStringLiteral("COMPRA_CHK_AT_CUSTO"), QStringLiteral("SIM")); // as a new installation has it
    sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 10, VLR_CUS = 5 WHERE COD_RED = 501"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    Nfe n;
    n.numero = 1240;
    ItemNfe a;
    a.cProd = QStringLiteral("F-100");
    a.cEAN = QStringLiteral("7891000100103");
    a.qCom = QStringLiteral("10.0000");
    a.vProd = QStringLiteral("70.00");
    a.icms = QStringLiteral("<ICMS40><orig>0</orig><CST>40</CST></ICMS40>");
    a.pis = QStringLiteral("<PISAliq><CST>01</CST><vBC>70.00</vBC><pPIS>1.6500</pPIS><vPIS>1.16</vPIS></PISAliq>");
    a.cofins = QStringLiteral("<COFINSAliq><CST>01</CST><vBC>70.00</vBC><pCOFINS>7.6000</pCOFINS><vCOFINS>5.32</vCOFINS></COFINSAliq>");
    n.itens = {a};
    n.vPIS = QStringLiteral("1.16");
    n.vCOFINS = QStringLiteral("5.32");
    const QString arquivo = grava(escreve(n));
    // The average cost as the test works it out: the stock at its cost plus the item, over both.
    const Decimal custoEsperado =
        valor(QStringLiteral("SELECT CAST((QTD_EST * VLR_CUS + 70.00) / (QTD_EST + 10) AS NUMERIC(15,3)) FROM MERCADORIAS WHERE COD_RED = 501"))
            .value<Decimal>();
    EXPECT_EQ(custoEsperado, 6_dec);

    form = std::make_unique<TfrmCompras_V2_Lancar>(contexto());
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->chkAtualizaCusto_Venda->isChecked());
    form->mostraImportacao = [&](TfrmCompras_V2_Lancar_Xml& j) {
        carrega(j, arquivo);
        j.aplicaNatureza(0, 10, true);
        j.btnConfirmaClick();
        return j.result();
    };
    form->btnincluirXmlClick();
    ASSERT_TRUE(form->NotaDeXml);
    // The closing tab runs the totals: the note's PIS/COFINS stay.
    form->Page->setCurrentWidget(form->tabFechamento);
    EXPECT_EQ(form->edtValorPis->text(), QStringLiteral("1,16"));
    EXPECT_EQ(form->edtValorCofins->text(), QStringLiteral("5,32"));
    form->resize(1366, 768);
    const QString fotos = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("janelas_1366x768"));
    QDir().mkpath(fotos);
    EXPECT_TRUE(form->grab().save(QDir(fotos).filePath(QStringLiteral("compra_xml_fechamento.png"))));
    dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
    form->btnSalvarClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_PIS || '|' || VLR_COFINS FROM COMPRAS WHERE NRO_NOT = 1240")).toString(),
              QStringLiteral("1.16|5.32"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(VLR_PIS) || '|' || SUM(VLR_COFINS) FROM ITENSCOMPRA WHERE NRO_NOT = 1240")).toString(),
              QStringLiteral("1.16|5.32"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_CUS FROM MERCADORIAS WHERE COD_RED = 501")).value<Decimal>(), custoEsperado);
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_COM AS NUMERIC(15,3)) || '|' || CAST(QTD_EST AS NUMERIC(15,3)) FROM MERCADORIAS "
                                   "WHERE COD_RED = 501"))
                  .toString(),
              QStringLiteral("7.000|20.000"));
}

// Bad files: a message each, the window as it was, nothing written (no supplier registered).
TEST_F(ImportacaoXmlCompra, BadFilesAreRefusedWithNothingWritten)
{
    Nfe novo = notaDeTres();
    novo.emitente = QStringLiteral("99888777000100"); // a supplier not registered yet
    const QByteArray bom = escreve(novo);
    Nfe negada = novo;
    negada.cStat = QStringLiteral("302");
    Nfe outroDestino = novo;
    outroDestino.dest = QStringLiteral("11222333000181");
    QByteArray semTotais = bom;
    semTotais.replace(semTotais.indexOf("<total>"), semTotais.indexOf("</total>") + 8 - semTotais.indexOf("<total>"), "");
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        const char* mensagem;
        bool pergunta = false;
    };
    const Caso casos[] = {
        {"malformed", QByteArray("<nfeProc><NFe><infNFe>"), ""},
        {"hostile entity", QByteArray("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><NFe>&a;</NFe>"), ""},
        {"NFC-e", QByteArray(bom).replace("<mod>55</mod>", "<mod>65</mod>"), "modelo 65"},
        {"CT-e", QByteArray("<?xml version=\"1.0\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte Id=\"CTe1\" "
                            "versao=\"3.00\"><ide><mod>57</mod><serie>1</serie><nCT>5</nCT></ide></infCte></CTe></cteProc>"),
         ""},
        {"event", QByteArray("<?xml version=\"1.0\"?><procEventoNFe><evento><infEvento><tpEvento>210200</tpEvento></infEvento></evento>"
                             "</procEventoNFe>"),
         ""},
        {"denied", escreve(negada), "302"},
        {"no totals", semTotais, "totais"},
        {"another recipient, cancelled", escreve(outroDestino), "", true},
    };
    const int fornecedores = conta(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& j = abre();
        if (c.pergunta) dialogs.expect(kMsgDestinatarioOutro).click(QStringLiteral("Cancela"));
        else dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        carrega(j, grava(c.conteudo, QStringLiteral("ruim.xml")));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_FALSE(j.carregado());
        EXPECT_TRUE(j.edtPath->text().isEmpty());
        EXPECT_FALSE(j.btnConfirma->isEnabled());
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")), fornecedores);
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DE_PARA")), 1);
}

// The supplier of the file: found, reactivated when inactive, or registered (a person by CPF)
// with its payee row; the supplier stays even when the import is not confirmed.
TEST_F(ImportacaoXmlCompra, TheSupplierIsFoundReactivatedOrRegistered)
{
    sql(QStringLiteral("UPDATE FORNECEDORES SET ATIVO = 'F' WHERE CODIGO = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& j = abre();
    carrega(j, grava(escreve(notaDeTres())));
    ASSERT_TRUE(j.carregado());
    EXPECT_EQ(valor(QStringLiteral("SELECT ATIVO FROM FORNECEDORES WHERE CODIGO = 1")).toString(), QStringLiteral("T"));

    Nfe pessoa = notaDeTres();
    pessoa.emitente = QStringLiteral("00052998224725");
    pessoa.cpf = true;
    pessoa.xNome = QStringLiteral("COOPERATIVA AGROPECUARIA DOS PRODUTORES RURAIS DO VALE"); // 54 letters
    carrega(j, grava(escreve(pessoa), QStringLiteral("cpf.xml")));
    ASSERT_TRUE(j.carregado());
    const int cod = j.importacao().codFornecedor;
    EXPECT_GT(cod, 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT TIPO FROM FORNECEDORES WHERE CODIGO = %1").arg(cod)).toString(), QStringLiteral("F"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CPF_FOR FROM FORNECEDORES WHERE CODIGO = %1").arg(cod)).toString(), QStringLiteral("529.982.247-25"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM FORNECEDORES WHERE CODIGO = %1").arg(cod)).toString(),
              QStringLiteral("COOPERATIVA AGROPECUARIA DOS PRODUTORES RURAIS DO"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM CAD_CONTAS_PAGAR WHERE COD_CAD_FOR = %1").arg(cod)), 1);
    j.btnCancelarClick();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CODIGO = %1").arg(cod)), 1);
}

// A supplier whose CNPJ has letters (the 2026 rule): registered as a company by that CNPJ with
// its letters, the key kept whole through the entry form's box; a check digit that fails by the
// alphanumeric rule refuses the file and registers nobody.
TEST_F(ImportacaoXmlCompra, ASupplierWithAnAlphanumericCnpj)
{
    Nfe alfa = notaDeTres();
    alfa.emitente = QStringLiteral("12ABC34501DE35");
    const QString chave = chaveDe(alfa.emitente, alfa.numero);
    ASSERT_TRUE(chave.contains(QStringLiteral("12ABC34501DE35")));
    auto& j = abre();
    carrega(j, grava(escreve(alfa), QStringLiteral("alfa.xml")));
    ASSERT_TRUE(j.carregado());
    const ImportacaoXml& imp = j.importacao();
    EXPECT_EQ(imp.docFornecedor, QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(imp.cab.chaveNfe, chave);
    const int cod = imp.codFornecedor;
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO, CNPJ, COALESCE(CPF_FOR, '') FROM FORNECEDORES WHERE CODIGO = %1").arg(cod)),
              QStringList({QStringLiteral("J|12.ABC.345/01DE-35|")}));
    // The entry form's key box takes the letters of the issuer's CNPJ and gives the key back.
    form = std::make_unique<TfrmCompras_V2_Lancar>(contexto());
    form->edtChaveNfe->setText(chave);
    form->edtChaveNfeExit();
    EXPECT_EQ(form->nota().cab.chaveNfe, chave);
    j.btnCancelarClick();

    const int fornecedores = conta(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES"));
    Nfe errado = alfa;
    errado.emitente = QStringLiteral("12ABC34501DE36");
    errado.numero = 1235;
    auto& k = abre();
    dialogs.expect(QString::fromUtf8("O CNPJ/CPF do emitente da NF-e (12ABC34501DE36) não é válido")).click(QStringLiteral("Fechar"));
    carrega(k, grava(escreve(errado), QStringLiteral("errado.xml")));
    EXPECT_FALSE(k.carregado());
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")), fornecedores);
}

// The MVA of an item with ST but without pMVAST: the ST base over the item value, or over the
// base that the ST value and rate give when the value disagrees.
TEST(ImportacaoXmlMva, DerivedFromTheStBase)
{
    struct Caso {
        const char* cst;
        Decimal vlrSt, esperado;
    };
    for (const Caso& c : {Caso{"010", 25.20_dec, 140.00_dec}, Caso{"010", 7.00_dec, 38.89_dec}, Caso{"000", 25.20_dec, Decimal()}}) {
        ItemCompra i;
        i.cstItem = QLatin1String(c.cst);
        i.subTot = 100.00_dec;
        i.bcIcmsSt = 140.00_dec;
        i.pIcmsSt = 18_dec;
        i.vlrIcmsSt = c.vlrSt;
        derivaMva(i);
        EXPECT_EQ(i.pMva, c.esperado) << c.cst << " " << c.vlrSt.toString().toStdString();
    }
}

// The Simples credit line is shown and the confirmation still closes with 1.
TEST_F(ImportacaoXmlCompra, TheSimplesCreditLineDoesNotStopTheConfirmation)
{
    config->Grava_Valor_Referencia(QStringLiteral("s_p_c_chkSpedFiscal"), QStringLiteral("SIM"));
    Nfe n;
    ItemNfe a;
    a.cProd = QStringLiteral("F-100");
    a.cEAN = QStringLiteral("7891000100103");
    a.icms = QStringLiteral("<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>0.00</pCredSN><vCredICMSSN>0.00</vCredICMSSN></ICMSSN101>");
    n.itens = {a};
    auto& j = abre();
    carrega(j, grava(escreve(n)));
    ASSERT_TRUE(j.carregado());
    j.aplicaNatureza(0, 10, false);
    dialogs.expect(QString::fromUtf8("sem alíquota Crédito de Simples Nacional.")).click(QStringLiteral("Fechar"));
    j.btnConfirmaClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(j.result(), 1);
}

// "Cadastrar": a product of the supplier's name and barcode is offered and linked (its map row
// written at once); a linked row is told so; Cancela leaves the row unlinked.
TEST_F(ImportacaoXmlCompra, RegisterLinksAProductOfTheSameNameAndBarcode)
{
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, UNI_MER, PRO_ATIVO) VALUES "
                       "(505, '', 'PRODUTO F-300 ACUCAR', 'CX', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& j = abre();
    carrega(j, grava(escreve(notaDeTres())));
    ASSERT_TRUE(j.carregado());
    ASSERT_EQ(j.importacao().itens[2].item.codMer, 0);
    dialogs.expect(kMsgJaVinculado).click(QStringLiteral("Fechar"));
    j.cadastraItem(0);
    const QString pergunta = QString::fromUtf8("Produto com este nome cadastrado no código: 505\nDeseja vincular o mesmo?");
    dialogs.expect(pergunta).click(QStringLiteral("Cancela"));
    j.cadastraItem(2);
    EXPECT_EQ(j.importacao().itens[2].item.codMer, 0);
    dialogs.expect(pergunta).click(QStringLiteral("Confirma"));
    j.cadastraItem(2);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(j.importacao().itens[2].item.codMer, 505);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DE_PARA WHERE COD_FOR = 1 AND COD_MER_FOR_STR = 'F-300' AND COD_MER_VORLEN = 505")), 1);
}

// "Cadastrar" without a product of that name and barcode: the product register opens pre-filled
// from the item; the product it stores links the row (map row at once); closed without storing,
// the row stays unlinked and nothing is written.
TEST_F(ImportacaoXmlCompra, RegisterOpensThePreFilledProductRegister)
{
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (3, 'FERRAGENS')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& j = abre();
    carrega(j, grava(escreve(notaDeTres())));
    ASSERT_TRUE(j.carregado());
    ASSERT_EQ(j.importacao().itens[2].item.codMer, 0);
    const QStringList esperado = j.preenchimentoDoItem(2);
    EXPECT_EQ(esperado.size(), 15);
    EXPECT_EQ(esperado.at(0), QStringLiteral("PRODUTO F-300 ACUCAR"));
    EXPECT_EQ(esperado.at(3), QStringLiteral("73181500"));
    EXPECT_EQ(esperado.at(4), QStringLiteral("1"));
    EXPECT_EQ(esperado.at(5), QStringLiteral("CX"));
    EXPECT_EQ(esperado.at(9), QStringLiteral("000"));
    const int produtos = conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS"));

    // Closed without storing: nothing changes.
    int aberturas = 0;
    j.mostraCadastro = [&](TFrmMercadorias_V2& c) {
        ++aberturas;
        EXPECT_TRUE(c.preenchimento);
        EXPECT_EQ(c.listaPreenchimento, esperado);
        c.show();
        if (c.alterado()) dialogs.expect(QStringLiteral("deseja finalizar")).click(QStringLiteral("Confirma"));
        c.btnCancelarClick();
        return c.result();
    };
    j.cadastraItem(2);
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(j.importacao().itens[2].item.codMer, 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS")), produtos);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DE_PARA WHERE COD_MER_FOR_STR = 'F-300'")), 0);

    // Stored: the new product, named from the item, links the row.
    int novo = 0;
    j.mostraCadastro = [&](TFrmMercadorias_V2& c) {
        c.show();
        EXPECT_EQ(c.modo(), 2);
        EXPECT_EQ(c.tblMercadorias()->FieldByName(QStringLiteral("NOM_MER")).AsString(), QStringLiteral("PRODUTO F-300 ACUCAR"));
        EXPECT_EQ(c.tblMercadorias()->FieldByName(QStringLiteral("UNI_MER")).AsString(), QStringLiteral("CX"));
        // What the clerk completes: the department and the ICMS profile.
        for (const auto& [campo, texto] : {std::pair{"DEP_MER", "FERRAGENS"}, std::pair{"COD_TRI_ICM", "NORMAL"}}) {
            auto* combo = qobject_cast<QComboBox*>(c.campo(QLatin1String(campo)));
            EXPECT_NE(combo, nullptr) << campo;
            if (!combo) continue;
            combo->setCurrentIndex(combo->findText(QLatin1String(texto), Qt::MatchContains));
            EXPECT_GE(combo->currentIndex(), 0) << campo;
        }
        EXPECT_TRUE(c.btnSalvaMerClick());
        novo = c.ultimoCodigoGravado;
        return c.result();
    };
    j.cadastraItem(2);
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_GT(novo, 0);
    EXPECT_EQ(j.importacao().itens[2].item.codMer, novo);
    EXPECT_TRUE(j.importacao().itens[2].localizada);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS")), produtos + 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_MER_VORLEN FROM DE_PARA WHERE COD_FOR = 1 AND COD_MER_FOR_STR = 'F-300'")).toInt(), novo);
}

// The adjustment dialog's item panels from the item grid: each opens with the row's values and
// its result is applied; closed without 1 nothing changes.
TEST_F(ImportacaoXmlCompra, TheAdjustmentPanelsOfTheItems)
{
    Nfe n = notaDeTres();
    for (ItemNfe& i : n.itens) i.cfop = QStringLiteral("6102");
    auto& j = abre();
    j.RegimeTributario = QStringLiteral("1-SIMPLES");
    carrega(j, grava(escreve(n)));
    ASSERT_TRUE(j.carregado());
    // CFOP: a first 6102 offers the 2xxx natures of entry; for all rows of that CFOP.
    j.mostraAjustes = [](TFrmCompras_V2_Lancar_Xml_Ajustes& d) {
        EXPECT_TRUE(d.pnlCFOP->isVisibleTo(&d));
        EXPECT_FALSE(d.PnlCiencia_operacao->isVisibleTo(&d));
        EXPECT_EQ(d.edtCFOPAlt->count(), 1);
        EXPECT_EQ(d.edtCFOPAlt->currentIndex(), -1); // a sale CFOP starts with none
        EXPECT_EQ(d.lblCFOPTroca->text(), QStringLiteral("CFOP atual 6102:"));
        EXPECT_TRUE(d.chkTodosCfop->isChecked());
        d.edtCFOPAlt->setCurrentIndex(0);
        return 1;
    };
    j.Chama_tela_ajutes(1, QStringLiteral("CFOP"));
    for (const ItemXmlCompra& l : j.importacao().itens) {
        EXPECT_EQ(l.item.cfop, QStringLiteral("2.102"));
        EXPECT_EQ(l.item.cfopCod, 11);
    }
    // CST: the exempt CST proposed for the regime, unticking goes back; cancelled changes nothing.
    j.mostraAjustes = [](TFrmCompras_V2_Lancar_Xml_Ajustes& d) {
        EXPECT_TRUE(d.pnlCstItem->isVisibleTo(&d));
        EXPECT_EQ(d.cstEscolhido(), QStringLiteral("000"));
        d.ChkCstIsento->setChecked(true);
        EXPECT_EQ(d.cstEscolhido(), QStringLiteral("0103"));
        d.ChkCstIsento->setChecked(false);
        EXPECT_EQ(d.cstEscolhido(), QStringLiteral("000"));
        d.ChkCstIsento->setChecked(true);
        return 2;
    };
    j.Chama_tela_ajutes(0, QStringLiteral("CSTITEM"));
    EXPECT_EQ(j.importacao().itens[0].item.cstItem, QStringLiteral("000"));
    j.mostraAjustes = [](TFrmCompras_V2_Lancar_Xml_Ajustes& d) {
        d.ChkCstIsento->setChecked(true);
        return 1;
    };
    j.Chama_tela_ajutes(0, QStringLiteral("CSTITEM"));
    EXPECT_EQ(j.importacao().itens[0].item.cstItem, QStringLiteral("0103"));
    EXPECT_EQ(j.importacao().itens[0].item.vlrIcms, Decimal());
    EXPECT_EQ(j.importacao().itens[1].item.vlrIcms, 17.00_dec);
    EXPECT_EQ(j.lblvlricm->text(), QStringLiteral("0,00"));
    // PIS/COFINS: the values follow the typed rates on the item value.
    j.mostraAjustes = [](TFrmCompras_V2_Lancar_Xml_Ajustes& d) {
        EXPECT_TRUE(d.pnlPC->isVisibleTo(&d));
        d.ComboPC->setCurrentIndex(d.ComboPC->findData(QStringLiteral("50")));
        d.edtPis->setText(QStringLiteral("1,65"));
        d.edtCofins->setText(QStringLiteral("7,6"));
        d.edtPisExit();
        EXPECT_EQ(d.lblVlrPis->text(), QStringLiteral("1,65"));
        EXPECT_EQ(d.lblVlrCofins->text(), QStringLiteral("7,60"));
        return 1;
    };
    j.Chama_tela_ajutes(2, QStringLiteral("PC"));
    EXPECT_EQ(j.importacao().itens[2].item.tipoPc.left(2), QStringLiteral("50"));
    EXPECT_EQ(j.importacao().itens[2].item.vlrCofins, 7.60_dec);
    EXPECT_EQ(j.lblvlrpis->text(), QStringLiteral("1,65"));
    // DIFAL: the final rate for this row only.
    j.mostraAjustes = [](TFrmCompras_V2_Lancar_Xml_Ajustes& d) {
        EXPECT_EQ(d.lblIcms->text(), QStringLiteral("Aliquota de DIFAL ( % final )"));
        d.edtPIcms->setText(QStringLiteral("18"));
        return 1;
    };
    j.Chama_tela_ajutes(1, QStringLiteral("DIFAL_ICMS"));
    EXPECT_EQ(j.importacao().itens[1].item.difalIcms, 18_dec);
    EXPECT_EQ(j.importacao().itens[2].item.difalIcms, Decimal());
    // The quantity typed in the grid (10 x 1.50 style check): bad input puts the row back.
    struct Digitado {
        const char* texto;
        Decimal qtd, uni;
    };
    for (const Digitado& c : {Digitado{"4", 4_dec, 25.00_dec}, Digitado{"abc", 4_dec, 25.00_dec}, Digitado{"0", 4_dec, 25.00_dec},
                              Digitado{"-3", 4_dec, 25.00_dec}, Digitado{"", 4_dec, 25.00_dec}, Digitado{"1.234.567,5", 1234567.5_dec, 0.00_dec},
                              Digitado{"1", 1_dec, 100.00_dec}}) {
        SCOPED_TRACE(c.texto);
        j.grid->item(1, TfrmCompras_V2_Lancar_Xml::cQtd)->setText(QLatin1String(c.texto));
        EXPECT_EQ(j.importacao().itens[1].item.qtdMer, c.qtd);
        EXPECT_EQ(j.importacao().itens[1].item.vlrUni, c.uni);
        EXPECT_EQ(j.importacao().itens[1].item.subTot, 100.00_dec); // never changed
    }
    j.grid->item(1, TfrmCompras_V2_Lancar_Xml::cMulti)->setText(QStringLiteral("12"));
    EXPECT_EQ(j.importacao().itens[1].item.qtdTotal, 12_dec);
}

// NCM, CEST, DIFAL and the retained ST typed in the item grid: a valid text is taken, anything
// else is refused with a message and the row put back as it was.
TEST_F(ImportacaoXmlCompra, TaxColumnsTypedInTheGrid)
{
    using J = TfrmCompras_V2_Lancar_Xml;
    auto& j = abre();
    carrega(j, grava(escreve(notaDeTres())));
    ASSERT_TRUE(j.carregado());
    const ItemCompra& it = j.importacao().itens[1].item;
    const auto campo = [&it](int coluna) {
        switch (coluna) {
        case J::cNcm: return it.ncm;
        case J::cCest: return it.codCest;
        case J::cDifal: return it.difalIcms.toString();
        case J::cBcStRet: return it.vbcIcmsStRet.toString();
        case J::cPStRet: return it.pSt.toString();
        default: return it.vlrIcmStRet.toString();
        }
    };
    const QString ncmInvalido = QString::fromUtf8("NCM inválido");
    const QString cestInvalido = QString::fromUtf8("CEST inválido");
    const QString taxaInvalida = QString::fromUtf8("Percentual inválido");
    const QString valorInvalido = QString::fromUtf8("Valor inválido");
    struct Caso {
        int coluna;
        const char* texto;
        const char* fica; // the item's value after the typing
        QString recusa;   // empty: taken
    };
    const Caso casos[] = {
        {J::cNcm, "8471.30.12", "84713012", {}},
        {J::cNcm, "22030000", "22030000", {}},
        {J::cNcm, "2203000", "22030000", ncmInvalido},
        {J::cNcm, "220300001", "22030000", ncmInvalido},
        {J::cNcm, "ABCD0000", "22030000", ncmInvalido},
        {J::cNcm, "", "22030000", ncmInvalido},
        {J::cNcm, "2203'; --", "22030000", ncmInvalido},
        {J::cCest, "17.015.00", "1701500", {}},
        {J::cCest, "17015", "1701500", cestInvalido},
        {J::cCest, "x7.015.00", "1701500", cestInvalido},
        {J::cCest, "", "", {}},
        {J::cDifal, "18,5", "18.50", {}},
        {J::cDifal, "100,01", "18.50", taxaInvalida},
        {J::cDifal, "-1", "18.50", taxaInvalida},
        {J::cDifal, "abc", "18.50", taxaInvalida},
        {J::cDifal, "0", "0.00", {}},
        {J::cPStRet, "17", "17.00", {}},
        {J::cPStRet, "101", "17.00", taxaInvalida},
        {J::cBcStRet, "1.234,567", "1234.57", {}},
        {J::cBcStRet, "-0,01", "1234.57", valorInvalido},
        {J::cBcStRet, "", "1234.57", valorInvalido},
        {J::cVlrStRet, "209,88", "209.88", {}},
        {J::cVlrStRet, "1e3", "209.88", valorInvalido},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.coluna) + " " + c.texto);
        if (!c.recusa.isEmpty()) dialogs.expect(c.recusa).click(QStringLiteral("Fechar"));
        ASSERT_TRUE(j.grid->item(1, c.coluna)->flags() & Qt::ItemIsEditable);
        j.grid->item(1, c.coluna)->setText(QString::fromUtf8(c.texto));
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(campo(c.coluna), QLatin1String(c.fica));
    }
    // The grid shows what the item holds, amounts as 17,50.
    EXPECT_EQ(j.grid->item(1, J::cBcStRet)->text(), QStringLiteral("1.234,57"));
    EXPECT_EQ(j.grid->item(1, J::cNcm)->text(), QStringLiteral("22030000"));
    // Columns changed by clicks only are not typed.
    for (int c : {J::cCodigo, J::cSub, J::cCfop, J::cPIcms, J::cVlrIcms, J::cVlrSt})
        EXPECT_FALSE(j.grid->item(1, c)->flags() & Qt::ItemIsEditable) << c;
}

// The grid's columns by the shop's settings: on the installation's defaults neither the
// PIS/COFINS columns nor the grid item show; each setting shows its own.
TEST_F(ImportacaoXmlCompra, TheGridColumnsFollowTheSettings)
{
    using J = TfrmCompras_V2_Lancar_Xml;
    const QList<int> pisCofins{J::cTipoPc, J::cPPis, J::cVlrPis, J::cPCofins, J::cVlrCofins};
    const auto confere = [&](bool pc, bool grade) {
        TfrmCompras_V2_Lancar_Xml j(contexto());
        for (int c : pisCofins) EXPECT_EQ(j.grid->isColumnHidden(c), !pc) << c;
        EXPECT_EQ(j.grid->isColumnHidden(J::cGrade), !grade);
        for (int c : {J::cQtd, J::cNcm, J::cCest, J::cCfop, J::cDifal, J::cVlrStRet}) EXPECT_FALSE(j.grid->isColumnHidden(c)) << c;
    };
    {
        SCOPED_TRACE("defaults");
        confere(false, false);
    }
    ajuste(QStringLiteral("s_p_c_Habilitado"), QStringLiteral("SIM"));
    {
        SCOPED_TRACE("s_p_c_Habilitado");
        confere(true, false);
    }
    ajuste(QStringLiteral("s_p_c_Habilitado"), QStringLiteral("NAO"));
    ajuste(QStringLiteral("chkGradePro"), QStringLiteral("SIM"));
    {
        SCOPED_TRACE("chkGradePro");
        confere(false, true);
    }
}

// The "PLANOCONTAS" panel: on the shop's defaults (no bank account) nothing is chosen; with
// accounts the first by name is; no chart account until one is searched, a preset one kept.
TEST_F(ImportacaoXmlCompra, ChartOfAccountsPanelDefaults)
{
    {
        TFrmCompras_V2_Lancar_Xml_Ajustes d(contexto());
        d.AjustaPainel(QStringLiteral("PLANOCONTAS"));
        EXPECT_TRUE(d.pnlCaixaGeral->isVisibleTo(&d));
        EXPECT_FALSE(d.pnlPC->isVisibleTo(&d));
        EXPECT_EQ(d.contaBanco(), 0);
        EXPECT_EQ(d.CodPlanoContas, 0);
        EXPECT_EQ(d.lblPlanocontas->text(), QStringLiteral("......."));
    }
    for (const char* c : {"INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, LIMITE) VALUES (1, 'CAIXA', 0)",
                          "INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, LIMITE) VALUES (2, 'BANCO DO SUL', 0)"}) {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(QLatin1String(c));
        q.ExecSQL();
    }
    ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    TFrmCompras_V2_Lancar_Xml_Ajustes d(contexto());
    d.AjustaPainel(QStringLiteral("PLANOCONTAS"));
    EXPECT_EQ(d.edtContaBanco->count(), 2);
    EXPECT_EQ(d.contaBanco(), 2);
    EXPECT_EQ(d.edtContaBanco->currentText(), QStringLiteral("BANCO DO SUL"));
    d.CodPlanoContas = 7;
    d.edtContaBanco->setCurrentIndex(1);
    d.btnOkClick();
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(d.CodPlanoContas, 7);
    EXPECT_EQ(d.contaBanco(), 1);
    // Prepared again, the panel starts over.
    d.AjustaPainel(QStringLiteral("PLANOCONTAS"));
    EXPECT_EQ(d.CodPlanoContas, 0);
    EXPECT_EQ(d.contaBanco(), 2);
}

// "Imprimir" "itens do XML": the A4 landscape layout of the items, line by line against lines
// written here; the names cut to 28 and 18 characters by the window, 20 by the layout.
TEST_F(ImportacaoXmlCompra, ThePrintOfTheItems)
{
    auto& j = abre();
    EXPECT_FALSE(j.btnPrint->isEnabled());
    carrega(j, grava(escreve(notaDeTres())));
    ASSERT_TRUE(j.carregado());
    EXPECT_TRUE(j.btnPrint->isEnabled());
    vk::report::Document doc;
    int vezes = 0;
    j.mostraImpressao = [&](const vk::report::Document& d) {
        doc = d;
        ++vezes;
    };
    j.btnPrint->click();
    ASSERT_EQ(vezes, 1);
    EXPECT_EQ(doc.pageSizeMm, QSizeF(297, 210));
    ASSERT_EQ(doc.pageCount(), 1);
    // The texts of each line, left to right.
    std::map<long, std::vector<std::pair<double, QString>>> porLinha;
    for (const auto& item : doc.pages.at(0).items)
        if (const auto* t = std::get_if<vk::report::TextItem>(&item)) porLinha[std::lround(t->yMm * 10)].push_back({t->xMm, t->text});
    QStringList linhas;
    for (auto& [y, textos] : porLinha) {
        std::sort(textos.begin(), textos.end());
        QStringList l;
        for (const auto& [x, texto] : textos) l << texto;
        linhas << l.join(QLatin1Char('|'));
    }
    const QStringList esperado{
        QStringLiteral("Itens do XML"),
        QString::fromUtf8("Código|Produto do sistema|Cód Barras|Cód forn.|Produto do fornec|Grade|Quant|Unitário|Subtotal|NCM|CST|CFOP|% Pis|"
                          "Valor Pis|% Cofins|Valor Cofins|BC icms|% icms|Valor Icm|% MVA|BC Icms ST|% Icms ST|Valor icms ST"),
        // Empty cells stay in their columns: no grid item, no barcode, no own product.
        QStringLiteral("501|ARROZ TIPO 1 5KG|7891000100103|F-100|PRODUTO F-100 ACUC||2,00|100,000|100,00|73181500|000|5102|0,00|0,00|0,00|0,00|"
                       "100,00|17,00|17,00|0,00|0,00|0,00|0,00"),
        QStringLiteral("502|FEIJAO PRETO 1KG||F-200|PRODUTO F-200 ACUC||1,00|100,000|100,00|73181500|000|5102|0,00|0,00|0,00|0,00|100,00|"
                       "17,00|17,00|0,00|0,00|0,00|0,00"),
        QStringLiteral("0|||F-300|PRODUTO F-300 ACUC||1,00|100,000|100,00|73181500|000|5102|0,00|0,00|0,00|0,00|100,00|17,00|17,00|0,00|"
                       "0,00|0,00|0,00"),
    };
    EXPECT_EQ(linhas.mid(0, esperado.size()), esperado) << linhas.join(QLatin1Char('\n')).toStdString();
}

// The corrections of the items, as the adjustment dialog's results apply them.
TEST_F(ImportacaoXmlCompra, CorrectionsOfTheItems)
{
    // The natures offered by the first item's CFOP: 6xxx offers active 2xxx not named "999".
    QList<int> f;
    for (const NaturezaCompra& n : naturezasDoAjuste(*aplicativo, QStringLiteral("F"))) f << n.codNat;
    EXPECT_EQ(f, QList<int>{11});
    QList<int> todas;
    for (const NaturezaCompra& n : naturezasDoAjuste(*aplicativo, QString())) todas << n.codNat;
    EXPECT_TRUE(todas.contains(13) && todas.contains(15) && !todas.contains(14));

    ImportacaoXml imp;
    auto item = [](const char* cst, const char* cfop, const char* pc, Decimal sub) {
        ItemXmlCompra l;
        l.item.cstItem = QLatin1String(cst);
        l.item.cfop = QLatin1String(cfop);
        l.item.tipoPc = QLatin1String(pc);
        l.item.subTot = sub;
        l.item.bcIcms = sub;
        l.item.pIcms = 18_dec;
        l.item.vlrIcms = DivisaoSegura(sub * 18_dec, Decimal(100), 2);
        l.item.bcIcmsSt = 140.00_dec;
        l.item.pIcmsSt = 18_dec;
        l.item.vlrIcmsSt = 7.20_dec;
        l.item.pMva = 40_dec;
        return l;
    };
    imp.itens = {item("060", "6102", "01", 200.00_dec), item("060", "6102", "01", 100.00_dec), item("010", "6403", "02", 100.00_dec)};
    imp.cab.baseIcms = 400.00_dec;
    imp.cab.vlrIcms = 72.00_dec;
    imp.cab.baseIcmsS = 420.00_dec;
    imp.cab.vlrIcmsS = 21.60_dec;

    ajustaCfop(imp, 0, 11, QStringLiteral("2.102"), true); // the rows that had 6102
    EXPECT_EQ(imp.itens[1].item.cfop, QStringLiteral("2.102"));
    EXPECT_EQ(imp.itens[1].item.cfopCod, 11);
    EXPECT_EQ(imp.itens[2].item.cfop, QStringLiteral("6403"));
    EXPECT_EQ(imp.codNatureza, 11); // the nature chosen for all is the note's
    ajustaCfop(imp, 2, 12, QStringLiteral("2.403"), false); // one row's own nature leaves the note's
    EXPECT_EQ(imp.itens[2].item.cfop, QStringLiteral("2.403"));
    EXPECT_EQ(imp.itens[0].item.cfop, QStringLiteral("2.102"));
    EXPECT_EQ(imp.codNatureza, 11);

    ajustaPisCofins(imp, 0, QStringLiteral("50 - Operacao com direito a credito"), 1.65_dec, 7.6_dec, true);
    EXPECT_EQ(imp.itens[0].item.vlrPis, 3.30_dec); // 1.65 on 200.00
    EXPECT_EQ(imp.itens[1].item.vlrPis, 1.65_dec);
    EXPECT_EQ(imp.itens[2].item.tipoPc, QStringLiteral("02")); // another situation stays
    EXPECT_EQ(imp.cab.vlrPis, 4.95_dec);
    ajustaPisCofins(imp, 2, QStringLiteral("50"), Decimal(), Decimal(), false);
    EXPECT_EQ(imp.itens[2].item.vlrPis, Decimal());

    ajustaCst(imp, 0, QStringLiteral("000"), false); // keeps its ICMS, loses its ST
    EXPECT_EQ(imp.itens[0].item.cstItem, QStringLiteral("000"));
    EXPECT_EQ(imp.itens[0].item.vlrIcms, 36.00_dec);
    EXPECT_EQ(imp.itens[0].item.vlrIcmsSt, Decimal());
    EXPECT_EQ(imp.itens[0].item.pMva, Decimal());
    EXPECT_EQ(imp.cab.baseIcmsS, 280.00_dec);
    EXPECT_EQ(imp.cab.vlrIcmsS, 14.40_dec);
    EXPECT_EQ(imp.cab.vlrIcms, 72.00_dec);
    ajustaCst(imp, 1, cstIsento(QStringLiteral("060"), QStringLiteral("3-NORMAL")), true); // 040 for all
    for (const ItemXmlCompra& l : imp.itens) {
        EXPECT_EQ(l.item.cstItem, QStringLiteral("040"));
        EXPECT_EQ(l.item.vlrIcms, Decimal());
        EXPECT_EQ(l.item.bcIcmsSt, Decimal());
    }
    EXPECT_EQ(imp.cab.baseIcms, Decimal());
    EXPECT_EQ(imp.cab.vlrIcms, Decimal());
    EXPECT_EQ(imp.cab.baseIcmsS, Decimal());
    EXPECT_EQ(imp.cab.vlrIcmsS, Decimal());
    EXPECT_EQ(cstIsento(QStringLiteral("0102"), QStringLiteral("1-SIMPLES")), QStringLiteral("0103"));

    ajustaAliquota(imp, 0, 12_dec, false, true); // every row of CST 040
    EXPECT_EQ(imp.itens[2].item.pIcms, 12_dec);
    ajustaAliquota(imp, 1, 17_dec, true, false);
    EXPECT_EQ(imp.itens[1].item.difalIcms, 17_dec);
    EXPECT_EQ(imp.itens[0].item.difalIcms, Decimal());

    // Quantities typed: 12 for 10 x 1.50 gives 1.25 each; 0 is refused and changes nothing.
    struct Caso {
        Decimal qtd;
        bool aceita;
        Decimal uni, qtdFica;
    };
    for (const Caso& c : {Caso{12_dec, true, 1.25_dec, 12_dec}, Caso{10_dec, true, 1.50_dec, 10_dec}, Caso{Decimal(), false, 1.50_dec, 10_dec},
                          Caso{-1_dec, false, 1.50_dec, 10_dec}}) {
        ItemCompra i;
        i.qtdMer = 10;
        i.vlrUni = 1.50_dec;
        i.subTot = 15.00_dec;
        i.multi = 2;
        EXPECT_EQ(ajustaQuantidade(i, c.qtd), c.aceita) << c.qtd.toString().toStdString();
        EXPECT_EQ(i.vlrUni, c.uni);
        EXPECT_EQ(i.qtdMer, c.qtdFica);
        if (c.qtd == 12_dec) EXPECT_EQ(i.multi, 1_dec);
    }
}

// The "Grade" cell with product grids on: a linked row's size and colour picked through the
// product look-up's grid dialog, required at confirmation, handed to the entry form and stored
// into that grid item's stock; an unlinked row and a product without a grid keep no grid item.
class ImportacaoXmlGrade : public ImportacaoXmlCompra {
protected:
    void antesDaBiblioteca() override { config->Grava_Valor_Referencia(QStringLiteral("chkGradePro"), QStringLiteral("SIM")); }
    void SetUp() override
    {
        ImportacaoXmlCompra::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, REF_MER, NOM_MER, UNI_MER, PRO_ATIVO, COD_TRI_ICM, TEM_GRADE) VALUES "
                           "(600, '7891000100141', 'CAM-1', 'CAMISETA BASICA', 'UN', 'T', 5, 'T')"));
        for (const char* g : {"(600, 'P', '2000000000015', 1, 0)", "(600, 'M', '2000000000022', 2, 0)"})
            sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, COD_BAR, ID_GRADE, QTD_GRA) VALUES ") + QLatin1String(g));
        ASSERT_TRUE(aplicativo->dtmCommit());
        escolheGradeMercadoria = [this](int codigo, QString& nome, int& id) {
            ++escolhas;
            EXPECT_EQ(codigo, 600);
            nome = QStringLiteral("M");
            id = 2;
            return true;
        };
    }
    void TearDown() override
    {
        escolheGradeMercadoria = nullptr;
        ImportacaoXmlCompra::TearDown();
    }
    int escolhas = 0;
};

TEST_F(ImportacaoXmlGrade, TheGradeCellPicksTheSizeAndColourOfALinkedRow)
{
    Nfe n;
    ItemNfe camiseta;
    camiseta.cProd = QStringLiteral("C-1");
    camiseta.cEAN = QStringLiteral("7891000100141");
    camiseta.qCom = QStringLiteral("3.0000");
    ItemNfe arroz;
    arroz.cProd = QStringLiteral("A-1");
    arroz.cEAN = QStringLiteral("7891000100103");
    ItemNfe solto;
    solto.cProd = QStringLiteral("X-9");
    n.itens = {camiseta, arroz, solto};
    const QString arquivo = grava(escreve(n));
    form = std::make_unique<TfrmCompras_V2_Lancar>(contexto());
    form->show();
    QCoreApplication::processEvents();
    form->mostraImportacao = [&](TfrmCompras_V2_Lancar_Xml& j) {
        carrega(j, arquivo);
        const ImportacaoXml& imp = j.importacao();
        EXPECT_EQ(imp.itens[0].item.codMer, 600);
        EXPECT_FALSE(j.grid->isColumnHidden(TfrmCompras_V2_Lancar_Xml::cGrade));
        j.aplicaNatureza(0, 10, true);
        // The unlinked row: no look-up, nothing changes.
        emit j.grid->cellClicked(2, TfrmCompras_V2_Lancar_Xml::cGrade);
        EXPECT_EQ(escolhas, 0);
        EXPECT_TRUE(imp.itens[2].item.grade.isEmpty());
        j.escolheProduto = [](const ItemXmlCompra&) { return 502; };
        j.localizaItem(2);
        // Without its grid item the row with a grid is refused.
        dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QString::fromUtf8(" é obrigatório a informação da grade.")).click(QStringLiteral("Fechar"));
        j.btnConfirmaClick();
        EXPECT_EQ(j.result(), 0);
        emit j.grid->cellClicked(0, TfrmCompras_V2_Lancar_Xml::cGrade);
        EXPECT_EQ(escolhas, 1);
        EXPECT_EQ(imp.itens[0].item.grade, QStringLiteral("M"));
        EXPECT_EQ(imp.itens[0].item.idGrade, 2);
        EXPECT_TRUE(imp.itens[0].temQueGravar);
        EXPECT_EQ(j.grid->item(0, TfrmCompras_V2_Lancar_Xml::cGrade)->text(), QStringLiteral("M"));
        // A product without a grid, clicked after one with a grid: no grid item taken over.
        emit j.grid->cellClicked(1, TfrmCompras_V2_Lancar_Xml::cGrade);
        EXPECT_EQ(escolhas, 1);
        EXPECT_TRUE(imp.itens[1].item.grade.isEmpty());
        EXPECT_EQ(imp.itens[1].item.idGrade, 0);
        j.btnConfirmaClick();
        return j.result();
    };
    form->btnincluirXmlClick();
    EXPECT_EQ(dialogs.pending(), 0);
    ASSERT_TRUE(form->NotaDeXml);
    NotaCompra nota = form->nota();
    ASSERT_EQ(nota.itens.size(), 3);
    EXPECT_EQ(nota.itens[0].grade, QStringLiteral("M"));
    EXPECT_EQ(nota.itens[0].idGrade, 2);
    nota.parcelas = form->parcelas();
    OpcoesGravacao o;
    o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA SUL");
    ASSERT_TRUE(GravaCompra(contexto(), *funcoes, nota, o).gravou());
    // The stock of the chosen grid item, and of no other.
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_GRA FROM GRADES_PRODUTOS_P WHERE COD_MER = 600 AND ID_GRADE = 2")).value<Decimal>(), 3_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT QTD_GRA FROM GRADES_PRODUTOS_P WHERE COD_MER = 600 AND ID_GRADE = 1")).value<Decimal>(), 0_dec);
}

} // namespace
