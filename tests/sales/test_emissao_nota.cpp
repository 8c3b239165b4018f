// Issuing stored invoices on real databases: which number each model takes, the number and the
// titles' renaming committed together (a failed store gives the number back), the invoice marked
// issued with its service orders and prescriptions numbered, the NFS-e number texts, the NF-e
// PDF's path from a checked key; from the list, activated without being shown: a model that is
// not printed, the layout reprint answered Cancela, the NFS-e web posting (refused while unset),
// a pending run on model 21, the PDF of a homologation NF-e and the refused correction letter.
#include "NotaFixture.h"

#include <tests/fiscal/ChavesTeste.h>

#include <data/Operacao.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <sales/invoices/EmissaoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>
#include <sales/invoices/frmVendasBDv40_v2_NotasPendentes.h>
#include <schema/AtualizacaoDados.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

using vk::Decimal;
using namespace vk::notas;

class EmissaoNotas : public vk::test::NotaFixture {
protected:
    void TearDown() override
    {
        TfrmVendasBDv40_v2::enviaNfse = nullptr;
        TfrmVendasBDv40_v2::abreArquivo = nullptr;
        frmPrintNotasQel = nullptr;
        console.reset();
        NotaFixture::TearDown();
    }
    // A stored invoice of customer 7: cash, or on credit with two instalments.
    int grava(bool aPrazo = false)
    {
        NotaParaGravar n = notaDoTeste();
        if (aPrazo) {
            n.forma = FormaPagamento::APrazo;
            n.entrada = Decimal(10);
            n.parcelasDigitadas = 2;
            n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
        }
        const NotaGravada g = NotaFixture::grava(n);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return g.nroVen;
    }
    NotaParaEmitir le(int nroVen)
    {
        const std::optional<NotaParaEmitir> n = leNotaParaEmitir(*aplicativo, nroVen, integrador(nroVen), 7);
        EXPECT_TRUE(n.has_value());
        return n.value_or(NotaParaEmitir{});
    }
    int integrador(int nroVen) { return valor(QStringLiteral("SELECT INTEGRADOR FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), nroVen}}).toInt(); }
    // "NRO_NOTA|SERIE_NFE|TIPO_IMP_NOTA|NOTA_IMP|NRO_NFSE|NRO_NFSE_STR" of an invoice.
    QString estado(int nroVen)
    {
        return valor(QStringLiteral("SELECT NRO_NOTA || '|' || COALESCE(SERIE_NFE, '') || '|' || COALESCE(TIPO_IMP_NOTA, '') || '|' || "
                                    "COALESCE(NOTA_IMP, '') || '|' || COALESCE(NRO_NFSE, '') || '|' || COALESCE(NRO_NFSE_STR, '') "
                                    "FROM NOTA_FISCAL WHERE NRO_VEN = :v"),
                     {{QStringLiteral("v"), nroVen}})
            .toString();
    }
    std::unique_ptr<TfrmVendasBDv40_v2> lista()
    {
        auto l = std::make_unique<TfrmVendasBDv40_v2>(contexto());
        l->FormActivate();
        return l;
    }
    void criaConsole(const QString& pastaPdf = {})
    {
        nfe->dtmConectBanco(true);
        nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "LOJA MODELO", "CNPJ_EMI", "11.222.333/0001-81", "COD_UF_EMI", "43", "TIPO_EMI", "J",
                                                      "NRO_COPIAS1", "1", "CONTINGENCIA", "1", "PATH_BD_PDF_NFE", pastaPdf});
        ASSERT_TRUE(nfe->dtmNFECommit());
        nfe->dtmNFEOpen({QStringLiteral("ConfigNFE")});
        console = std::make_unique<TfrmPrintNotasQel>(*nfe);
        frmPrintNotasQel = console.get();
    }
    void linhaNfe(int numero, int status, const QString& chave)
    {
        nfe->INSERTFILE(QStringLiteral("DANFENFE"), {"NRO_NOTA", QString::number(numero), "SERIE_NOTA", "1", "COD_FILIAL", "181", "MODELO_NF", "55",
                                                     "STATUS_NFE", QString::number(status), "DES_STATUS_NFE", "AUTORIZADA", "CHAVE_NFE", chave});
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    std::unique_ptr<TfrmPrintNotasQel> console;
};

// Which number each model takes, with and without a number, and the reprint's answer.
TEST_F(EmissaoNotas, TheNumberingOfEachModel)
{
    NotaParaEmitir sem;
    sem.serie = 1;
    NotaParaEmitir com = sem;
    com.nroNota = 41;
    com.tipoImp = QStringLiteral("1");
    NotaParaEmitir servico = sem;
    servico.servico = true;
    struct Caso {
        const char* nome;
        NotaParaEmitir nota;
        int modelo;
        bool mesmo;
        QString tipo, tipoImp, notaImp;
        int serie;
    };
    const Caso casos[] = {
        {"NF-e without a number", sem, 7, true, "NFE", "1", "F", 1},
        {"NF-e model 12", sem, 12, true, "NFE", "1", "F", 1},
        {"NF-e keeps its number without asking", com, 7, false, "", "1", "F", 1},
        {"service invoice as NF-e", servico, 12, true, "NFE", "3", "F", 99},
        {"layout without a number", sem, 20, true, "BLOCO", "1", "F", 1},
        {"layout reprint confirmed", com, 21, true, "", "1", "F", 1},
        {"layout reprint answered Cancela", com, 20, false, "BLOCO", "", "F", 1},
        {"a model not printed is issued by its number", sem, 99, true, "BLOCO", "1", "T", 1},
    };
    for (const Caso& c : casos) {
        const Numeracao n = numeracaoDaEmissao(c.nota, c.modelo, c.mesmo);
        EXPECT_EQ(n.tipo, c.tipo) << c.nome;
        EXPECT_EQ(n.tipoImp, c.tipoImp) << c.nome;
        EXPECT_EQ(n.notaImp, c.notaImp) << c.nome;
        EXPECT_EQ(n.serie, c.serie) << c.nome;
    }
    EXPECT_EQ(numeracaoPendente(sem, 21).tipo, QStringLiteral("BLOCO"));
    EXPECT_EQ(numeracaoPendente(sem, 7).tipo, QStringLiteral("NFE"));
    EXPECT_EQ(numeracaoPendente(com, 7).tipo, QString());
}

// The number and the renamed titles are stored together and survive the program; an invoice
// issued again keeps its number; a store that fails gives its number back.
TEST_F(EmissaoNotas, TheNumberAndTheTitlesAreCommittedTogether)
{
    financeiroLigado();
    const int v = grava(true);
    NotaParaEmitir n = le(v);
    ASSERT_TRUE(numeraNota(contexto(), *funcoes, n, numeracaoDaEmissao(n, 7, true)));
    EXPECT_EQ(n.nroNota, 1);
    fechaModulos();
    reabreModulos();
    receber->dtmConectBanco(true);
    EXPECT_EQ(estado(v), QStringLiteral("1|0|1|F||"));
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE NRO_TIT = '1' AND OBS_TIT = :o"),
                  {{QStringLiteral("o"), QStringLiteral("Par Ref a venda: %1 - NFE: 1").arg(v)}})
                  .toInt(),
              2);
    // Issued again: the same number, no draw.
    NotaParaEmitir de_novo = le(v);
    ASSERT_TRUE(numeraNota(contexto(), *funcoes, de_novo, numeracaoDaEmissao(de_novo, 7, true)));
    EXPECT_EQ(de_novo.nroNota, 1);
    // An invoice that is gone: nothing stored, the number drawn for it goes back.
    NotaParaEmitir sumida = de_novo;
    sumida.nroVen = 999999;
    sumida.nroNota = 0;
    const vk::Gravacao g = numeraNota(contexto(), *funcoes, sumida, numeracaoDaEmissao(sumida, 7, true));
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    const int outra = grava();
    NotaParaEmitir o = le(outra);
    ASSERT_TRUE(numeraNota(contexto(), *funcoes, o, numeracaoDaEmissao(o, 7, true)));
    EXPECT_EQ(o.nroNota, 2); // the number given back, taken again
}

// Issued: NOTA_IMP 'T', and the number written into the linked service order and the
// prescription of the sale, nothing else.
TEST_F(EmissaoNotas, IssuedWritesTheNumberIntoItsServiceOrdersAndPrescriptions)
{
    const int v = grava();
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', :v, 7, 'ORDEM SERVICO', 5, 7)"),
        {{QStringLiteral("v"), v}});
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', :v, 7, 'CONDICIONAL', 6, 7)"),
        {{QStringLiteral("v"), v}});
    for (int os : {5, 6}) sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NRO_NOTA) VALUES (:o, 7, 0)"), {{QStringLiteral("o"), os}});
    sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, NRO_VEN_NOTA, COD_CLI, NRO_NOTA) VALUES (1, :v, 7, 0)"), {{QStringLiteral("v"), v}});
    sql(QStringLiteral("INSERT INTO RECEITA (NRO_REC, NRO_VEN_NOTA, COD_CLI, NRO_NOTA) VALUES (2, :v, 8, 0)"), {{QStringLiteral("v"), v}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaEmitir n = le(v);
    ASSERT_TRUE(numeraNota(contexto(), *funcoes, n, numeracaoDaEmissao(n, 7, true)));
    ASSERT_TRUE(marcaEmitida(contexto(), n));
    EXPECT_EQ(estado(v), QStringLiteral("1|0|1|T||"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_ORD || ':' || NRO_NOTA FROM ORDEM_SERVICO ORDER BY COD_ORD")),
              (QStringList{QStringLiteral("5:1"), QStringLiteral("6:0")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_REC || ':' || NRO_NOTA FROM RECEITA ORDER BY NRO_REC")),
              (QStringList{QStringLiteral("1:1"), QStringLiteral("2:0")}));
}

TEST_F(EmissaoNotas, NfseNumberTexts)
{
    struct Caso {
        const char* texto;
        QString guardado;
        std::optional<int> numero;
    };
    const Caso portal[] = {
        {"2026000000000123", "2026000000000123", 123},  // the year cut: twelve digits left
        {"2026999999999999", "2026999999999999", std::nullopt}, // beyond the integer range: the text only
        {"20251234", "20251234", 20251234},            // another year: the whole number
        {"123", "123", 123},
        {"NFS-12", "NFS-12", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Caso& c : portal) {
        const NumeroNfse n = numeroNfseDoPortal(QLatin1String(c.texto), 2026);
        EXPECT_EQ(n.texto, c.guardado) << c.texto;
        EXPECT_EQ(n.numero, c.numero) << c.texto;
        EXPECT_EQ(n.nroNota, c.numero) << c.texto;
    }
    const NumeroNfse e = numeroNfseDoEmissor(QStringLiteral("2026-000.000.123.456.789"));
    EXPECT_EQ(e.texto, QStringLiteral("2026000000123456789"));
    EXPECT_EQ(e.numero, 123456789);
    EXPECT_EQ(numeroNfseDoEmissor(QString()).texto, QStringLiteral("0"));
}

TEST_F(EmissaoNotas, ThePdfPathComesOnlyFromACheckedKey)
{
    const QString pasta = QStringLiteral("C:\\NFE\\PDF");
    EXPECT_EQ(caminhoPdfNfe(pasta, vk::test::nfe::kChaveNfe, false),
              QStringLiteral("C:/NFE/PDF/11222333000181/ano2023/Dezembro/Pdf/") + vk::test::nfe::kChaveNfe + QStringLiteral("-nfe.pdf"));
    EXPECT_TRUE(caminhoPdfNfe(pasta, vk::test::nfe::kChaveNfe, true).startsWith(QStringLiteral("C:/NFE/PDF/11222333000181_Hom/ano2023/")));
    QString digito = vk::test::nfe::kChaveNfe;
    digito[43] = digito[43] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    for (const QString& mau : {QString(), vk::test::nfe::kChaveNfe.left(43), digito, QStringLiteral("../../../../etc/passwd/0000000000000000000000"),
                               vk::test::nfe::kChaveNfe + QLatin1Char('0'), QString(vk::test::nfe::kChaveNfe).replace(10, 1, QLatin1Char('a'))})
        EXPECT_TRUE(caminhoPdfNfe(pasta, mau, false).isEmpty()) << mau.toStdString();
    EXPECT_TRUE(caminhoPdfNfe(QString(), vk::test::nfe::kChaveNfe, false).isEmpty());
    EXPECT_EQ(caminhoPdfNfse(QStringLiteral("/opt/vk/"), QStringLiteral("11.222.333/0001-81"), 40),
              QStringLiteral("/opt/vk/NFE/NFSE/11222333000181/NFS-e_40.pdf"));
    // Inside the folder and a .pdf, links resolved.
    const QString raiz = folder() + QStringLiteral("/pdf");
    QDir().mkpath(raiz);
    QFile(raiz + QStringLiteral("/a.pdf")).open(QIODevice::WriteOnly);
    QFile(raiz + QStringLiteral("/a.exe")).open(QIODevice::WriteOnly);
    QFile(folder() + QStringLiteral("/fora.pdf")).open(QIODevice::WriteOnly);
    QFile::link(folder() + QStringLiteral("/fora.pdf"), raiz + QStringLiteral("/link.pdf"));
    EXPECT_TRUE(pdfDentroDaPasta(raiz + QStringLiteral("/a.pdf"), raiz));
    EXPECT_FALSE(pdfDentroDaPasta(raiz + QStringLiteral("/a.exe"), raiz));
    EXPECT_FALSE(pdfDentroDaPasta(raiz + QStringLiteral("/link.pdf"), raiz));
    EXPECT_FALSE(pdfDentroDaPasta(raiz + QStringLiteral("/../fora.pdf"), raiz));
    EXPECT_FALSE(pdfDentroDaPasta(raiz + QStringLiteral("/nao.pdf"), raiz));
}

// A model that is not printed, from the list never shown (the prescription caller): numbered
// and issued; the pending run refuses that model.
TEST_F(EmissaoNotas, HeadlessIssueOfAModelNotPrinted)
{
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("99"));
    const int v = grava();
    auto l = lista();
    l->ReopenGrid_LocateNota(QString::number(v));
    EXPECT_FALSE(l->isVisible());
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(v), QStringLiteral("1|0|1|T||"));
    l->chkPendentes->setChecked(true);
    dialogs.expect(QString::fromUtf8("Modelo de nota não disponível para impressão de notas pendentes.")).click(QStringLiteral("Fechar"));
    l->btnPrintNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

// Model 20: printed on the layout and issued; issued again and answered Cancela it takes a new
// form number and is issued by the new print; Confirma keeps it.
TEST_F(EmissaoNotas, LayoutReprintAnsweredCancelaTakesANewNumber)
{
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("20"));
    const int v = grava();
    auto l = lista();
    l->arquivoLayouts = folder() + QStringLiteral("/layout.pdf");
    l->ReopenGrid_LocateNota(QString::number(v));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(v), QStringLiteral("1|0|1|T||"));
    EXPECT_TRUE(QFile::exists(l->arquivoLayouts));
    QFile::remove(l->arquivoLayouts);
    dialogs.expect(QString::fromUtf8("Você está reimprimindo a nota fiscal número 1")).click(QStringLiteral("Cancela"));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(v), QStringLiteral("2|0||T||"));
    EXPECT_TRUE(QFile::exists(l->arquivoLayouts));
    dialogs.expect(QStringLiteral("Deseja utilizar o mesmo número?")).click(QStringLiteral("Confirma"));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(v), QStringLiteral("2|0||T||"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The NFS-e web posting: refused while not installed; accepted with a sixteen-digit number of
// the invoice's year; beyond the integer range only its text; not accepted: numbered in series
// 99 and not issued.
TEST_F(EmissaoNotas, NfseWebPosting)
{
    ajuste(QStringLiteral("chkNfse_numerama"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("rdModeloNFSE_numeram"), QStringLiteral("NFS-e"));
    QList<int> vendas;
    for (int i = 0; i < 3; ++i) vendas << grava();
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET E_NFSE = 'T'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto l = lista();
    l->ReopenGrid_LocateNota(QString::number(vendas[0]));
    dialogs.expect(QString::fromUtf8("Envio de NFS-e ao portal da prefeitura não disponível nesta instalação.")).click(QStringLiteral("Fechar"));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(vendas[0]), QStringLiteral("0|0|0|F||"));

    QStringList pedidos;
    std::optional<QString> resposta = QStringLiteral("2026000000000123");
    TfrmVendasBDv40_v2::enviaNfse = [&](const Contexto&, const QString& modelo, int nroVen) {
        pedidos << modelo + QLatin1Char('|') + QString::number(nroVen);
        return resposta;
    };
    dialogs.expect(QStringLiteral("NFS-e enviada com sucesso para sistema numerama.")).click(QStringLiteral("Fechar"));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(vendas[0]), QStringLiteral("123|99|3|T|123|2026000000000123"));
    EXPECT_EQ(pedidos, QStringList{QStringLiteral("NFS-e|%1").arg(vendas[0])});

    resposta = QStringLiteral("2026999999999999");
    l->ReopenGrid_LocateNota(QString::number(vendas[1]));
    dialogs.expect(QStringLiteral("NFS-e enviada com sucesso para sistema numerama.")).click(QStringLiteral("Fechar"));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(vendas[1]), QStringLiteral("2|99|3|T||2026999999999999")); // the drawn number stays

    resposta.reset();
    l->ReopenGrid_LocateNota(QString::number(vendas[2]));
    l->btnPrintNfeClick();
    EXPECT_EQ(estado(vendas[2]), QStringLiteral("3|99|3|F||"));
    // The correction letter is not for a service invoice.
    l->ReopenGrid_LocateNota(QString::number(vendas[0]));
    dialogs.expect(QString::fromUtf8("Esta NFE não foi impressa.")).click(QStringLiteral("Fechar"));
    l->btnCartaClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

// A pending run on model 21: every marked invoice numbered, printed and issued; the one left
// unmarked untouched; "Notas Pendentes" unticked after.
TEST_F(EmissaoNotas, PendingRunOnModel21)
{
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("21"));
    QList<int> vendas;
    for (int i = 0; i < 3; ++i) vendas << grava();
    sql(QStringLiteral("INSERT INTO LINK_OPERACAO (MANDA_OPER, MANDA_NRO_OPE, MANDA_COD_CLI, RECEB_OPER, RECEB_NRO_OPE, RECEB_COD_CLI) "
                       "VALUES ('NOTA FISCAL', :v, 7, 'ORDEM SERVICO', 5, 7)"),
        {{QStringLiteral("v"), vendas[1]}});
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NRO_NOTA) VALUES (5, 7, 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros();
    auto l = lista();
    l->arquivoLayouts = folder() + QStringLiteral("/pendentes.pdf");
    l->chkPendentes->setChecked(true);
    dialogs.respond([&](QDialog& d) {
        auto& f = static_cast<TfrmVendasBDv40_v2_NotasPendentes&>(d);
        f.FormActivate();
        EXPECT_EQ(f.marcadas(), 3);
        f.GridNotasCellClick(2, QStringLiteral("marcar"));
        return 1;
    });
    l->btnPrintNfeClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(estado(vendas[0]), QStringLiteral("1|0|1|T||"));
    EXPECT_EQ(estado(vendas[1]), QStringLiteral("2|0|1|T||"));
    EXPECT_EQ(estado(vendas[2]), QStringLiteral("0|0|0|F||"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA FROM ORDEM_SERVICO WHERE COD_ORD = 5")).toInt(), 2);
    EXPECT_TRUE(QFile::exists(l->arquivoLayouts));
    EXPECT_FALSE(l->chkPendentes->isChecked());
}

// The PDF of an NF-e authorised in homologation is found under "_Hom"; a missing file and an
// invoice not valid are said; the key is shown on the list.
TEST_F(EmissaoNotas, ThePdfOfAHomologationNfe)
{
    const QString pasta = folder() + QStringLiteral("/pdfs");
    criaConsole(pasta);
    if (HasFatalFailure()) return;
    linhaNfe(1234, 5, vk::test::nfe::kChaveNfe);
    linhaNfe(1235, 1, QString());
    const int v = grava();
    const int w = grava();
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 1234, SERIE_NFE = 1, NOTA_IMP = 'T' WHERE NRO_VEN = :v"), {{QStringLiteral("v"), v}});
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 1235, SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), w}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    QStringList abertos;
    TfrmVendasBDv40_v2::abreArquivo = [&](const QString& a) {
        abertos << a;
        return true;
    };
    auto l = lista();
    l->ReopenGrid_LocateNota(QString::number(v));
    EXPECT_EQ(l->edtChaveNFE->text(), vk::test::nfe::kChaveNfe);
    const QString hom = pasta + QStringLiteral("/11222333000181_Hom/ano2023/Dezembro/Pdf/");
    dialogs.expect(QStringLiteral("Arquivo ") + QDir::toNativeSeparators(hom + vk::test::nfe::kChaveNfe + QStringLiteral("-nfe.pdf")) +
                   QString::fromUtf8(" não localizado"))
        .click(QStringLiteral("Fechar"));
    l->btnPrintPdfClick();
    EXPECT_TRUE(abertos.isEmpty());
    QDir().mkpath(hom);
    QFile(hom + vk::test::nfe::kChaveNfe + QStringLiteral("-nfe.pdf")).open(QIODevice::WriteOnly);
    l->btnPrintPdfClick();
    EXPECT_EQ(abertos, QStringList{hom + vk::test::nfe::kChaveNfe + QStringLiteral("-nfe.pdf")});
    l->ReopenGrid_LocateNota(QString::number(w));
    EXPECT_EQ(l->edtChaveNFE->text(), QString());
    dialogs.expect(QString::fromUtf8("Nota fiscal não está válida.")).click(QStringLiteral("Fechar"));
    l->btnPrintPdfClick();
    dialogs.expect(QString::fromUtf8("Esta NFE não foi impressa.")).click(QStringLiteral("Fechar"));
    l->btnCartaClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
