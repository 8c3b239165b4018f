// The customer credit test before a credit sale, the release of a customer's credit state and
// the customer's open balance.
#include "core/negocio/frmFuncoesAplicativo.h"

#include "base/frmfuncvkq.h"
#include "core/rules/ConexaoLojasRede.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmClientes.h>
#include <data/dtmReceber.h>
#include <platform/os/Secrets.h>

namespace {

const QString kQuebra = QStringLiteral("\r\n");

// The first column of a query on the receivables database as a number (0 when empty).
vk::Decimal somaReceber(TdtmReceber& receber, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(receber.dtbReceber);
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    return q.Eof() ? vk::Decimal() : q.Fields(0).AsDecimal();
}

// The sum of the customer's titles due before the date.
vk::Decimal saldoVencido(TdtmReceber& receber, int codCliente, const QDate& limite)
{
    // The comparison is strict: a title due on the limit date itself is not overdue yet.
    return somaReceber(receber, QStringLiteral("Select Sum(Vlr_Saldo) soma from ContasAReceber C where cod_cli = :cli and data_ven < :limite"),
                       {{QStringLiteral("cli"), codCliente}, {QStringLiteral("limite"), limite}});
}

// The customer's own tolerance days when he has some, else the shop's default.
int diasTolerancia(ConfigGeralStore* config, const vk::Decimal& rendaC)
{
    // The fraction is cut off, so 7.8 gives 7 days, and anything below 1 falls through to the
    // shop's setting. A setting that leaves no readable number becomes 0 through toInt.
    if (rendaC >= 1) return int(rendaC.toInt64(vk::Rounding::TowardZero));
    return SoNumeros(config ? config->Busca_Valor_Referencia(QStringLiteral("edtDiasToler")) : QString()).toInt();
}

// The credit state digit of the register; anything else counts as 0.
int estadoCredito(const QString& credito)
{
    // Only a single digit from 1 to 5 survives the trim: " 3 " gives 3, while "03", "7" and an
    // empty text give 0.
    const QString c = credito.trimmed();
    return c.size() == 1 && c[0] >= u'1' && c[0] <= u'5' ? c.toInt() : 0;
}

// Without a configuration store every switch counts as off.
bool ligado(ConfigGeralStore* config, const char* chave)
{
    return config && TextoParaBooleano(config->Busca_Valor_Referencia(QLatin1String(chave)));
}

// Rounds for display only; saldosOutrasLojas adds up the unrounded amounts.
QString valor(const vk::Decimal& v)
{
    return v.round(2, vk::Rounding::HalfAwayFromZero).toString();
}

// The customer's balances at the chain's other stores.
struct OutrasLojas {
    QString texto;
    // Holds what is still to fall due plus what is overdue, so vencido is already part of it: 100
    // to come and 50 overdue give a total of 150 and vencido of 50. Adding the two would count the
    // overdue part twice.
    vk::Decimal total;
    vk::Decimal vencido;
};

// Finds the customer's document in the local register and looks up the other stores by it, since
// the customer's code is not what the search takes. An unknown customer or a failed connection
// gives an empty result, and TestaLimCredito then goes on with the local balance alone.
OutrasLojas saldosOutrasLojas(const Contexto& ctx, TdtmReceber& receber, int codCliente, Interlocutor& quem)
{
    OutrasLojas r;
    vk::db::Query q(receber.dtbReceber);
    q.setSql(QStringLiteral("Select tipocli, cpf, cnpj from clientes where Codigo = :cli"));
    q.setParam(QStringLiteral("cli"), codCliente);
    q.Open();
    if (q.Eof()) return r;
    // Anything but "F" in tipocli is treated as a company and searched by its CNPJ.
    const QString documento = q.FieldByName(QStringLiteral("tipocli")).AsString() == QLatin1String("F")
                                  ? FormataMascara(q.FieldByName(QStringLiteral("cpf")).AsString(), QStringLiteral("CPF"))
                                  : FormataMascara(q.FieldByName(QStringLiteral("cnpj")).AsString(), QStringLiteral("CNPJ"));
    q.Close();

    TConexaoLojasRede web(ctx);
    if (!web.ConectBanco()) {
        quem.mostra(web.mensagemSemConexao());
        return r;
    }
    if (web.SelcionarContas(documento)) {
        vk::db::MemTable& t = web.tblContas;
        for (t.First(); !t.Eof(); t.Next()) {
            const vk::Decimal vencer = t.FieldByName(QStringLiteral("vlrVencer")).AsDecimal();
            const vk::Decimal vencido = t.FieldByName(QStringLiteral("vlrVencido")).AsDecimal();
            const vk::Decimal credito = t.FieldByName(QStringLiteral("vlrCredito")).AsDecimal();
            r.texto += QStringLiteral("Loja: ") + t.FieldByName(QStringLiteral("ap_loja")).AsString()
                       + QStringLiteral(" / A vencer: ") + valor(vencer) + QStringLiteral(" / Vencido: ") + valor(vencido);
            // Credits are shown to the operator but not taken off the totals, so they do not widen
            // the limit.
            if (credito > 0) r.texto += QString::fromUtf8(" / Créditos: ") + valor(credito);
            r.texto += kQuebra + QString::fromUtf8("           1º Venc.: ") + t.FieldByName(QStringLiteral("pVenc")).AsString()
                       + QStringLiteral(" / Ult.Venc.: ") + t.FieldByName(QStringLiteral("uVenc")).AsString() + kQuebra;
            r.total += vencer + vencido;
            r.vencido += vencido;
        }
        if (!r.texto.isEmpty()) r.texto += kQuebra;
    }
    // Reached whether or not accounts were found; the early return above leaves before there is a
    // connection to close.
    web.DisConectBanco();
    return r;
}

// A false answer means the operator does not go on, and TestaLimCredito stops there.
bool pergunta(Interlocutor& quem, const QString& texto)
{
    return quem.apresenta(Veredicto::pergunta(texto));
}

} // namespace

vk::Decimal TfrmFuncoesAplicativo::Saldo_devedor_cliente(const QString& codCliente)
{
    // The "0" in front keeps a blank code numeric for the comparison with cod_cli: "12" becomes
    // "012" and an empty text becomes "0".
    return somaReceber(m_ctx.modReceber(), QStringLiteral("Select sum(vlr_saldo) saldodev from contasAreceber where cod_cli = :cli"),
                       {{QStringLiteral("cli"), QStringLiteral("0") + codCliente.trimmed()}});
}

void TfrmFuncoesAplicativo::TestaLimCredito_Morvik(int, const vk::Decimal&) {}

// Returns true when the sale may go on. The balances are gathered first, then come up to two
// questions (limit or credit state, then overdue titles), and a password if any question was
// asked. The first refusal ends the test with false, so later steps may count on every earlier
// question having been accepted.
bool TfrmFuncoesAplicativo::TestaLimCredito(int codCliente, const vk::Decimal& valorVenda, Interlocutor& quem)
{
    TdtmReceber& receber = m_ctx.modReceber();
    ConfigGeralStore* const config = emUso(&Contexto::config);
    OutrasLojas outras;
    if (ligado(config, "recWeb_Habil_Saldo")) outras = saldosOutrasLojas(m_ctx, receber, codCliente, quem);

    const vk::Decimal saldo = somaReceber(receber, QStringLiteral("Select Sum(vlr_saldo) saldo from contasaReceber where Cod_cli = :cli"),
                                          {{QStringLiteral("cli"), codCliente}});

    // Only active customers are tested: an inactive or unknown one passes without questions.
    TdtmClientes& clientes = m_ctx.modClientes();
    if (!clientes.SelectCliente(codCliente, QStringLiteral("A"))) return true;
    vk::db::Query& cli = *clientes.qryCliente;

    // With 5 tolerance days on the 20th, the limit is the 15th: a title due on the 14th is
    // overdue, one due on the 15th is not.
    const QDate limite = QDate::currentDate().addDays(-diasTolerancia(config, cli.FieldByName(QStringLiteral("RENDA_C")).AsDecimal()));
    const QString obsCli = cli.FieldByName(QStringLiteral("OBS_CLI")).AsString();
    const QString obs = obsCli.trimmed().isEmpty() ? QString()
                                                   : QString::fromUtf8("Observação do cadastro: ") + kQuebra + obsCli + kQuebra;
    const int estado = estadoCredito(cli.FieldByName(QStringLiteral("CREDITO")).AsString());
    const vk::Decimal limiteCredito = cli.FieldByName(QStringLiteral("LIMITE")).AsDecimal();
    // EMPRESA is used here as the customer's own password, asked for further down in place of the
    // default one.
    const QString senhaEspecial = cli.FieldByName(QStringLiteral("EMPRESA")).AsString().trimmed();

    bool perguntou = false;
    // State 5 skips the limit, the overdue test and the password; only the register's note is
    // still shown.
    if (estado != 5) {
        if (limiteCredito > 0) {
            QString msg;
            if (estado == 2) msg = QStringLiteral("Cliente com Credito 2 - Restrito");
            if (estado == 3) msg = QStringLiteral("Cliente com Credito 3 - Bloqueado");
            if (estado == 4) msg = QStringLiteral("Cliente com Credito 4 - Negativado no SPC");
            // The first test leaves the new sale out, the second adds it. With a limit of 1000,
            // 700 owed here and 200 elsewhere, a sale of 150 passes the first (900) and fails the
            // second (1050), so the text says the limit will be exceeded. Reaching the limit
            // exactly raises no message.
            if (saldo + outras.total > limiteCredito)
                msg += msg.isEmpty() ? QStringLiteral("O Limite de Credito ja foi Superado")
                                     : kQuebra + QStringLiteral("e o Limite de Credito ja foi Superado");
            else if (saldo + valorVenda + outras.total > limiteCredito)
                msg += msg.isEmpty() ? QString::fromUtf8("O limite de crédito sera superado")
                                     : kQuebra + QStringLiteral("e o Limite de Credito sera Superado");
            if (!msg.isEmpty()) {
                if (!pergunta(quem, outras.texto + msg + kQuebra + obs + kQuebra + QStringLiteral("Deseja continuar ?"))) return false;
                perguntou = true;
            }
        } else if (estado > 1 || !outras.texto.isEmpty()) {
            QString msg = QStringLiteral("1 - Liberado - Contas pendentes em outras lojas");
            if (estado == 2) msg = QStringLiteral("2 - Restrito");
            if (estado == 3) msg = QStringLiteral("3 - Bloqueado");
            if (estado == 4) msg = QStringLiteral("4 - Negativado no SPC");
            if (!pergunta(quem, outras.texto + QString::fromUtf8("Cliente com crédito ") + msg + kQuebra + obs + kQuebra
                          + QStringLiteral("Deseja Continuar ?")))
                return false;
            perguntou = true;
        }

        // Asked apart from the question above, so a customer over the limit who also has overdue
        // titles is asked twice. Overdue amounts at other stores arrive already added up and do
        // not follow the local tolerance days.
        if (saldoVencido(receber, codCliente, limite) > 0 || outras.vencido > 0) {
            if (!pergunta(quem, outras.texto + QString::fromUtf8("Cliente possui títulos em atraso.") + kQuebra + obs + kQuebra
                          + QStringLiteral(" Deseja continuar ?")))
                return false;
            perguntou = true;
        }

        // The password comes only after the questions were accepted, and its result is the result
        // of the whole test. The note at the end is not reached from here, but the questions
        // already carried it.
        if (perguntou) {
            if (senhaEspecial.isEmpty()) return quem.pedeSenha(QString(), QString(), QStringLiteral("Padrao"));
            // The customer's password may be kept enciphered; one that does not decipher
            // never lets the sale through.
            QString senha = senhaEspecial;
            // A leading '~' marks the enciphered form; any other text is compared as it stands.
            if (senha.startsWith(QLatin1Char('~'))) {
                senha = vk::os::decryptSecret(senha).value_or(QString());
                if (senha.isEmpty()) return false;
            }
            return quem.pedeSenha(QStringLiteral("Senha especial do cliente"), senha, QStringLiteral("OQUE_ENTRA"));
        }
    }

    // Reached when no question was asked, or in state 5. The answer is ignored: the note informs
    // and does not stop the sale.
    if (!obs.isEmpty()) quem.confirma(obs, QStringLiteral("Aviso"), 3);
    return true;
}

// Changes the credit state of an active customer after a yes or no question, a password if the
// shop wants one, and a new state typed in. It ends without a message when the customer is not
// active, the switch is off, the state is already 1 or overdue titles remain.
void TfrmFuncoesAplicativo::LiberarCredito(int codCliente, Interlocutor& quem)
{
    TdtmClientes& clientes = m_ctx.modClientes();
    ConfigGeralStore* const config = emUso(&Contexto::config);
    if (!clientes.SelectCliente(codCliente, QStringLiteral("A"))) return;
    vk::db::Query& cli = *clientes.qryCliente;
    const QString atual = cli.FieldByName(QStringLiteral("CREDITO")).AsString().trimmed();
    if (!ligado(config, "chk_Rec_Lib_Cli") || atual == QLatin1String("1")) return;

    TdtmReceber& receber = m_ctx.modReceber();
    const int dias = diasTolerancia(config, cli.FieldByName(QStringLiteral("RENDA_C")).AsDecimal());
    // Uses the same tolerance as TestaLimCredito, but looks only at this store's titles.
    if (saldoVencido(receber, codCliente, QDate::currentDate().addDays(-dias)) > 0) return;

    if (!quem.simOuNao(QString::fromUtf8("Liberar crédito do cliente ? "))) return;

    if (ligado(config, "chkSenha_Rec_Lib_Cli")) {
        const QString guardada = config->Busca_Valor_Referencia(QStringLiteral("edtSenha_Lib_Cli"));
        // Only the sealed form opens (the older one is sealed by the upgrade, never here).
        const QString senha = vk::os::decryptSecret(guardada).value_or(QString());
        // A stored password that does not decipher refuses the release.
        if (!guardada.trimmed().isEmpty() && senha.isEmpty()) return;
        if (!quem.pedeSenha(QString::fromUtf8("Senha de liberação do crédito"), senha, QStringLiteral("OQUE_ENTRA")))
            return;
    }

    const QString titulo = QString::fromUtf8("Crédito Atual = ") + atual + QString::fromUtf8("   Dias Tolerância = ")
                           + QString::number(dias);
    const QString rotulo = QString::fromUtf8("Novo Crédito\n\n1 - Liberado\n2 - Restrito\n3 - Bloqueado\n4 - Negativado SPC\n"
                                             "5 - Sem Restrição");
    QString digitos;
    // Repeats until a state from 1 to 5 is given or the box is closed. An answer without digits
    // counts as 0 and so is refused like any other number out of range.
    for (;;) {
        QString resposta;
        // Closing the box keeps the current state: nothing changes.
        if (!quem.pedeTexto(titulo, rotulo, atual, resposta)) return;
        digitos = SoNumeros(resposta);
        const int novo = digitos.isEmpty() ? 0 : digitos.toInt();
        if (novo >= 1 && novo <= 5) break;
        quem.apresenta(Veredicto::aviso(QString::fromUtf8("Credito inválido")));
    }
    // Going through a number drops leading zeros, so "03" is compared and stored as "3", the
    // single digit estadoCredito accepts.
    const QString novo = QString::number(digitos.toInt());
    if (novo == atual) return;
    Operacao op({.receber = &receber});
    op.receber();
    receber.UPDATEFILE(QStringLiteral("Clientes"), QStringLiteral("Credito = :credito"), QStringLiteral("codigo = :cli"),
                       {{QStringLiteral("credito"), novo}, {QStringLiteral("cli"), codCliente}});
    // The new state is announced only after the commit succeeds; on failure the operation's own
    // error is shown, or the general text when it has none.
    if (!op.commit()) {
        quem.mostra(op.erro().isEmpty() ? QString::fromUtf8(kMsgTransacaoNaoEfetuada) : op.erro());
        return;
    }
    quem.apresenta(Veredicto::aviso(QString::fromUtf8("Crédito ajustado para = ") + QStringLiteral("0") + digitos));
}
