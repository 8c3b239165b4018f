// A bank return file killed (SIGKILL) while its settlement is stored: the parent runs the first
// day, opens the desk, switches the cash log on (each settlement then leaves its audit row in the
// main database, and the settlement commits over two databases), types a customer's title of
// three instalments, issues and prints its slips with the day's remittance, writes the bank's
// return file (two slips paid, one late, the third rejected) and closes the program; a child
// (this test program run again on the same data folder, with the parent's peers) starts the
// program, reads the file through "Leitura do arquivo de retorno", settles it and dies at one
// point; the parent starts the program again through the login and finds each settlement whole
// or absent (the title paid once, its receipt row, the slip's payment day, its cash-book posting
// and its audit row), then reads the same file again: what is missing is settled, nothing twice.
#include "UmMesInterrompido.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

using vk::test::FilhoInterrompido;
using vk::test::PontoDeParada;
using vk::test::UmMesInterrompido;

// Where the child dies (the statements counted from the reading on). The settlement walk is one
// operation over the whole file, committed once at its end: a stop anywhere in the walk keeps
// none of it; what the restart finds is both settlements whole, or nothing of them.
const PontoDeParada kPontos[] = {
    // the first slip's receipt row written, the first title still in the middle of its settlement
    {"primeira_baixa", "INSERT INTO CONTASRECEBIDAS", false, 1},
    // the first title settled, the second one's slip being marked paid
    {"segundo_titulo", "UPDATE BOLETOS", false, 2},
    // both paid rows settled, their receipts written, the commit not reached
    {"retorno_marcado", "INSERT INTO CONTASRECEBIDAS", false, 2},
    // the settlement committed and told, the program never closed
    {"baixa_retornou", nullptr, true},
    // the receivables committed, the audit rows' database still prepared: the start ends it
    {"meio_do_commit", nullptr, true, 1, true},
};

constexpr const char* kTitulo = "RETORNO-08";

class UmMesRetorno : public UmMesInterrompido {
protected:
    // The cash log switched on in the settings: each settlement leaves its audit row "Ret.Banco"
    // in the main database, and the settlement commits over two databases.
    void ligaLog()
    {
        abreJanela(QStringLiteral("ConfiguracoesGerais1"), [this](QDialog& j) {
            auto* log = campo<QCheckBox>(j, QStringLiteral("chkLog_de_caixa"));
            ASSERT_NE(log, nullptr);
            // Its tab shown first, as the user finds it.
            for (QTabWidget* t : j.findChildren<QTabWidget*>())
                for (int i = 0; i < t->count(); ++i)
                    if (t->widget(i)->isAncestorOf(log))
                        QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(i).center());
            ASSERT_TRUE(log->isVisible());
            if (!log->isChecked()) clica(log);
            foto(j, QStringLiteral("mes8_retorno_log"));
            dialogs.expect(QStringLiteral("Confirma configuração e sair?")).click(QStringLiteral("Confirma"));
            clica(j, QStringLiteral("btnOk"));
        });
    }

    QString ajuste(const char* chave)
    {
        return valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = :k"),
                        {{QStringLiteral("k"), QString::fromLatin1(chave).toUpper()}})
            .toString()
            .trimmed()
            .toUpper();
    }

    // What one paid instalment's settlement leaves.
    struct Baixa {
        int abertas = 0, recebidas = 0, log = 0;
        double saldo = 0, pago = 0;
        QDate pagoEm; // the slip's payment day
        bool operator==(const Baixa&) const = default;
    };
    Baixa baixa(const RetornoDoBanco::Parcela& x)
    {
        const QString receber = QStringLiteral("RECEBER.VKQ");
        const QVariantMap k{{QStringLiteral("k"), x.chave}};
        Baixa b;
        b.abertas = valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_BARRAS = :k"), k).toInt();
        b.saldo = valorSql(receber, QStringLiteral("SELECT COALESCE(SUM(VLR_SALDO), 0) FROM CONTASARECEBER WHERE COD_BARRAS = :k"), k).toDouble();
        b.recebidas = valorSql(receber, QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS WHERE COD_BARRAS = :k"), k).toInt();
        b.pago = valorSql(receber, QStringLiteral("SELECT COALESCE(SUM(VLR_PAG), 0) FROM CONTASRECEBIDAS WHERE COD_BARRAS = :k"), k).toDouble();
        b.pagoEm = valorSql(receber, QStringLiteral("SELECT DATAPAGAMENTO FROM BOLETOS WHERE CHAVEBOLETO = :k AND NRO_BANCO = 1"), k).toDate();
        b.log = valorSql(QStringLiteral("Aplicativo.vkq"),
                         QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL WHERE OPERACAO = 'Ret.Banco' AND LOG CONTAINING :n"),
                         {{QStringLiteral("n"), x.nossoNumero}})
                    .toInt();
        return b;
    }
    // The title's postings in the cash book.
    int lancamentos(const QString& titulo)
    {
        return valorSql(QStringLiteral("CAIXAVKQ.VKQ"), QStringLiteral("SELECT COUNT(*) FROM MOV_CAIXA WHERE HISTORICO STARTING WITH :h"),
                        {{QStringLiteral("h"), QStringLiteral("Bx Tit.p/Ret.Arq. ") + titulo}})
            .toInt();
    }

    // Each paid instalment settled once, as the file tells it; the rejected one still open.
    void confereBaixado(const RetornoDoBanco& r, bool comLog, bool comCaixa)
    {
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const RetornoDoBanco::Parcela& x = r.parcelas[k];
            const Baixa b = baixa(x);
            EXPECT_EQ(b.abertas, 0);
            EXPECT_EQ(b.recebidas, 1);
            EXPECT_NEAR(b.pago, x.pago, 0.001);
            EXPECT_EQ(b.pagoEm, x.data);
            EXPECT_EQ(b.log, comLog ? 1 : 0);
        }
        EXPECT_EQ(lancamentos(r.titulo), comCaixa ? 2 : 0);
        const Baixa rejeitada = baixa(r.parcelas[2]);
        EXPECT_EQ(rejeitada.abertas, 1);
        EXPECT_NEAR(rejeitada.saldo, r.parcelas[2].saldo, 0.001);
        EXPECT_EQ(rejeitada.recebidas, 0);
        EXPECT_FALSE(rejeitada.pagoEm.isValid());
    }
};

class UmMesRetornoInterrompido : public UmMesRetorno {
protected:
    void interrompe(const PontoDeParada& p);
};

void UmMesRetornoInterrompido::interrompe(const PontoDeParada& p)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());
    ligaLog();
    ASSERT_FALSE(HasFatalFailure());
    const int codigo = codigoDoCliente();
    ASSERT_GT(codigo, 0);
    // The first day's customer's title of three instalments of 100,00.
    lancaTituloDoCliente(QLatin1String(kTitulo), QStringLiteral("mes8_retorno_titulo"));
    ASSERT_FALSE(HasFatalFailure());
    passo4_EmiteBoletos(codigo);
    ASSERT_FALSE(HasFatalFailure());
    RetornoDoBanco retorno;
    passo4_EscreveRetorno(codigo, retorno);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(retorno.titulo, QLatin1String(kTitulo));
    const bool comLog = ajuste("chkLog_de_caixa") == QLatin1String("SIM");
    ASSERT_TRUE(comLog);
    const bool comCaixa = ajuste("chk4CaixaGeral") == QLatin1String("SIM");
    const QString antes = rastroDoRetorno(codigo, retorno.titulo);
    const Baixa antes0 = baixa(retorno.parcelas[0]), antes1 = baixa(retorno.parcelas[1]);
    const int lancamentosAntes = lancamentos(retorno.titulo);

    // Killed in the child, which settles the customer's return; the next start, through the
    // login: both settlements whole or both absent.
    interrompeNoFilho(QStringLiteral("UmMesRetornoFilho.*"), p, {{QStringLiteral("VORLEN_TESTE_CLIENTE"), QString::number(codigo)}}, 600);
    ASSERT_FALSE(HasFatalFailure());
    if (p.gravado) {
        confereBaixado(retorno, comLog, comCaixa);
        // Read again: both payments settled before, nothing written.
        const QString depois = rastroDoRetorno(codigo, retorno.titulo);
        passo4_LeRetorno(codigo, retorno, QStringLiteral("mes8_retorno_de_novo"), QStringLiteral("Nenhum título localizado para baixar."),
                         {QStringLiteral("Ja baixado"), QStringLiteral("Ja baixado"), QStringLiteral("Nao")});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(rastroDoRetorno(codigo, retorno.titulo), depois) << "a payment was settled twice";
    } else {
        EXPECT_EQ(rastroDoRetorno(codigo, retorno.titulo), antes);
        EXPECT_EQ(baixa(retorno.parcelas[0]), antes0);
        EXPECT_EQ(baixa(retorno.parcelas[1]), antes1);
        EXPECT_EQ(antes0.recebidas, 0);
        EXPECT_EQ(antes0.abertas, 1);
        EXPECT_FALSE(antes0.pagoEm.isValid());
        EXPECT_EQ(lancamentos(retorno.titulo), lancamentosAntes);
        // The same file read again settles both and, read once more, nothing.
        passo4_BaixaDoRetorno(codigo, retorno);
        ASSERT_FALSE(HasFatalFailure());
    }
    confereBaixado(retorno, comLog, comCaixa);
    EXPECT_EQ(recebidasDoBoleto(codigo, retorno.titulo).size(), 2);

    // The rest of the step, once: the third instalment received at the window and the statement
    // listing the three receipts (each case runs the program three times).
    if (p.gravado) passo4_RecebimentoEExtrato(codigo, retorno);
}

TEST_F(UmMesRetornoInterrompido, KilledAfterTheFirstReceiptRowTheReturnIsAbsentAndEndsSettledOnce)
{
    interrompe(kPontos[0]);
}

TEST_F(UmMesRetornoInterrompido, KilledBetweenTheTitlesTheReturnIsAbsentAndEndsSettledOnce)
{
    interrompe(kPontos[1]);
}

TEST_F(UmMesRetornoInterrompido, KilledWithEveryRowMarkedTheReturnIsAbsentAndEndsSettledOnce)
{
    interrompe(kPontos[2]);
}

TEST_F(UmMesRetornoInterrompido, KilledAfterTheSettlementTheReturnIsWholeAndSettledOnce)
{
    interrompe(kPontos[3]);
}

TEST_F(UmMesRetornoInterrompido, KilledInTheMiddleOfItsCommitTheReturnIsWholeAndSettledOnce)
{
    interrompe(kPontos[4]);
}

// The child: runs only when started by the test above; it starts the program and settles the
// return until it dies.
using UmMesRetornoFilho = FilhoInterrompido<UmMesRetorno>;

TEST_F(UmMesRetornoFilho, SettlesTheReturnAndDiesAtTheGivenPoint)
{
    const PontoDeParada* p = pontoDoPai(kPontos);
    ASSERT_NE(p, nullptr);
    const int codigo = qEnvironmentVariableIntValue("VORLEN_TESTE_CLIENTE");
    ASSERT_GT(codigo, 0);
    // The same file the parent wrote, written again from what is stored.
    RetornoDoBanco retorno;
    passo4_EscreveRetorno(codigo, retorno);
    ASSERT_FALSE(HasFatalFailure());
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());
    // Counted from the reading on.
    armaParada(*p);
    const PontoDeParada parada = *p;
    passo4_LeRetorno(codigo, retorno, QStringLiteral("mes8_retorno"), QStringLiteral("Foram baixados 2 títulos"),
                     {QStringLiteral("Total"), QStringLiteral("Total"), QStringLiteral("Nao")}, [parada] { paraAoRetornar(parada); });
    ADD_FAILURE() << "the settlement ended without stopping at " << p->nome;
}

} // namespace
