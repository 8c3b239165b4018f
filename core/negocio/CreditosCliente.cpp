// The services the selling screens share around the customer: his credits, the loyalty points
// of a sale, the automatic registration of a customer typed at the counter and the test whether
// an instalment already has a bank slip. All on the receivables database.
#include "core/negocio/frmFuncoesAplicativo.h"

#include "base/frmfuncvkq.h"

#include <data/Operacao.h>
#include <data/dtmReceber.h>

using vk::Decimal;

namespace {

// Month first: the form in which the inserts below pass their dates as text.
QString mda(const QDate& d)
{
    return FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), d);
}

// "0" before the code, as stored codes are compared.
QVariant codigo(const QString& texto)
{
    // Spaces go before the prefix is added, so " 45 " gives "045", and a blank text still gives
    // "0".
    return QStringLiteral("0") + texto.trimmed();
}

} // namespace

// Adds all the customer's credit rows whatever their sign, whereas BaixaCreditosCliente only uses
// up those above zero.
Decimal TfrmFuncoesAplicativo::SomarCreditosCliente(TdtmReceber& receber, const QString& codCliente)
{
    vk::db::Query q(receber.dtbReceber, QStringLiteral("Select Sum(VALOR_CRE) soma from CREDITOS C where C.cod_cli = :cli"),
                    {{QStringLiteral("cli"), codigo(codCliente)}});
    q.Open();
    return q.Eof() ? Decimal() : q.Fields(0).AsDecimal();
}

// Uses up the customer's credits against an amount and returns how much they covered. When they do
// not exceed the amount all are zeroed at once; otherwise they are consumed one by one until the
// amount is met. No operation is opened here, so keeping or undoing the updates is left to the
// caller.
Decimal TfrmFuncoesAplicativo::BaixaCreditosCliente(TdtmReceber& receber, const QString& codCliente,
                                                    const Decimal& creditosDisponiveis, const Decimal& valor)
{
    const QVariant cli = codigo(codCliente);
    // With 80 available against 100, every positive credit is zeroed and 80 is returned. That
    // figure is the caller's, not read again, so it must match the table at this moment.
    if (creditosDisponiveis <= valor) {
        receber.UPDATEFILE(QStringLiteral("Creditos"), QStringLiteral("valor_cre = 0"),
                               QStringLiteral("cod_cli = :cli and valor_cre > 0"), {{QStringLiteral("cli"), cli}});
        return creditosDisponiveis;
    }

    // Oldest issue date first; credits of one day in the order they were made.
    struct Credito {
        int codCre;
        Decimal valor;
    };
    // The rows are copied out first, so the updates below do not change the table while the
    // selection over it is being walked.
    QList<Credito> creditos;
    {
        const auto q = receber.abreSelecao(QStringLiteral("creditos"), QStringLiteral("cod_cli = :cli and Valor_Cre > 0"),
                                           {{QStringLiteral("cli"), cli}}, QStringLiteral("data_emi, cod_cre"),
                                           QStringLiteral("cod_cre, valor_cre"));
        for (; !q->Eof(); q->Next()) creditos.append({q->Fields(0).AsInteger(), q->Fields(1).AsDecimal()});
    }
    Decimal resto = valor;
    for (const Credito& c : creditos) {
        // Also ends the loop at once for an amount of zero or less, leaving the credits untouched.
        if (resto <= 0) break;
        const QVariantMap chave{{QStringLiteral("cli"), cli}, {QStringLiteral("cre"), c.codCre}};
        // For 100 against credits of 30, 50 and 40, the first two are zeroed (70, then 20 left to
        // cover) and the third is reduced by 20, keeping 20. A credit equal to the rest takes this
        // branch too and ends at zero.
        if (c.valor >= resto) {
            QVariantMap p = chave;
            p.insert(QStringLiteral("resto"), resto);
            // The subtraction is done by the database on the stored value, not on the copy read
            // earlier.
            receber.UPDATEFILE(QStringLiteral("Creditos"), QStringLiteral("valor_cre = valor_cre - :resto"),
                                   QStringLiteral("cod_cli = :cli and cod_cre = :cre"), p);
            resto = Decimal();
        } else {
            receber.UPDATEFILE(QStringLiteral("Creditos"), QStringLiteral("valor_cre = 0"),
                                   QStringLiteral("cod_cli = :cli and cod_cre = :cre"), chave);
            resto = ArredondaCasas(2, resto - c.valor);
        }
    }
    // What the credits really covered: less than asked only when the credits given as
    // available were more than the customer has.
    return ArredondaCasas(2, valor - resto);
}

// Records the loyalty points of a sale as an incoming movement. Nothing is written, and nothing is
// reported, when the switch is off, the customer is unknown or has no card number, or the points
// come to zero or less.
void TfrmFuncoesAplicativo::GravaCartao_Fidel(TdtmReceber& receber, int codCliente, int nroVenda, int nroCaixa,
                                              const QDate& dataVenda, const Decimal& valorVenda)
{
    if (!chaveLigada(QStringLiteral("chkcartao_fid"))) return;
    {
        vk::db::Query q(receber.dtbReceber, QStringLiteral("Select nro_cartao from clientes where codigo = :cli"),
                        {{QStringLiteral("cli"), codCliente}});
        q.Open();
        if (q.Eof() || q.Fields(0).AsString().trimmed().isEmpty()) return;
    }

    QString textoPontos = Busca_Valor_Referencia(QStringLiteral("edtPontos")).trimmed();
    // The setting may be typed with a decimal comma, so "1,5" is turned into "1.5" before it is
    // parsed.
    textoPontos.replace(QLatin1Char(','), QLatin1Char('.'));
    const Decimal porValor = Decimal::fromString(textoPontos).value_or(Decimal()); // empty or unreadable: no points
    const int reais = SoNumeros(Busca_Valor_Referencia(QStringLiteral("edtReais"))).toInt();
    // The points of the sale's amount, worked out exactly and rounded once to the column's
    // three decimals.
    const Decimal pontos = reais == 0 ? Decimal() : (valorVenda * porValor).divide(Decimal(reais), 3);
    if (pontos <= 0) return;

    // Inside an open operation the points are part of it (the caller's commit decides); alone
    // they are kept at once.
    Operacao op(m_ctx);
    op.usa(receber);
    // The list alternates column name and value. Both point columns start with the same amount.
    receber.INSERTFILE(QStringLiteral("MOV_CARTAO_FIDELIDADE"), {
        QStringLiteral("Data_VEN"), mda(dataVenda),
        QStringLiteral("NRO_VEN"), QString::number(nroVenda),
        QStringLiteral("cod_CX"), QString::number(nroCaixa),
        QStringLiteral("COD_CLI"), QString::number(codCliente),
        QStringLiteral("QTD_PONTOS"), pontos.toString(),
        QStringLiteral("QTD_PONTOS_ATIVO"), pontos.toString(),
        QStringLiteral("OPERACAO"), QStringLiteral("+"),
        QStringLiteral("DESCRCAO_OP"), QStringLiteral("Venda: ") + QString::number(nroVenda),
        QStringLiteral("VLR_VEN"), valorVenda.toString(),
    });
    op.commit().exige();
}

// Returns true only when a new customer was inserted. It returns false when the switch is off, the
// document has no digits or is neither 11 nor 14 digits long, the name is blank, or the document
// is already registered; an existing customer is left as he is.
bool TfrmFuncoesAplicativo::Fazer_auto_inclusao_cliente(TdtmReceber& receber, const QString& documento, const QString& nome,
                                                        const QString& endereco1, const QString& endereco2,
                                                        const QString& obs1, const QString& obs2)
{
    const QString digitos = SoNumeros(documento);
    if (!chaveLigada(QStringLiteral("chkCadAutoPDV")) || digitos.isEmpty() || nome.trimmed().isEmpty()) return false;

    // The setting holds city, state and postal code in that order, separated by '^'. value() gives
    // an empty text for a part that is absent, so a shorter setting leaves those fields blank
    // instead of reading past the list.
    const QStringList padrao = Busca_Valor_ReferenciaMemo(QStringLiteral("edtCadAutoPDV")).split(QLatin1Char('^'));
    const QString cidade = padrao.value(0).trimmed();
    const QString uf = padrao.value(1).trimmed();
    const QString cep = FormataMascara(padrao.value(2), QStringLiteral("CEP"));

    // The masked document serves both the duplicate search and the insert. The two must keep the
    // same form, or a customer stored by one sale would not be found by the next.
    QString tipo, coluna, mascarado;
    if (digitos.size() == 11) {
        tipo = QStringLiteral("F");
        coluna = QStringLiteral("cpf");
        mascarado = FormataMascara(digitos, QStringLiteral("CPF"));
    } else if (digitos.size() == 14) {
        tipo = QStringLiteral("J");
        coluna = QStringLiteral("cnpj");
        mascarado = FormataMascara(digitos, QStringLiteral("CNPJ"));
    } else {
        return false;
    }
    // The condition does not look at the Ativo column, so an inactive customer with this document
    // also prevents a second registration.
    if (!receber.primeiraLinha(QStringLiteral("Clientes"), coluna + QStringLiteral(" = :doc"), {{QStringLiteral("doc"), mascarado}},
                               QStringLiteral("codigo"))
             .isEmpty())
        return false;

    QString categoria;
    {
        vk::db::Query q(receber.dtbReceber);
        q.setSql(QStringLiteral("Select min(control) from catclientes where control > 0"));
        q.Open();
        // Min over no rows still returns one row holding NULL, so testing Eof alone would not
        // notice that there is no category.
        if (!q.Eof() && !q.Fields(0).IsNull()) categoria = q.Fields(0).AsString();
    }

    QString email;
    // The first of the four texts with an '@' becomes the e-mail, whole and not just the address
    // inside it. It also stays in its own field.
    for (const QString& t : {endereco1, endereco2, obs1, obs2})
        if (t.contains(QLatin1Char('@'))) {
            email = t.trimmed().toLower();
            break;
        }

    // Taken after all the tests, so a refused registration does not use up a code.
    const int cod = receber.BuscaGerador(QStringLiteral("GERA_CODIGO_CLIENTE"));
    const QString zero = QStringLiteral("0");
    // Names and values alternate, so a column must be added or removed together with its value.
    // The texts typed at the counter and the city and state are cut to a fixed length before going
    // in, except the two notes, which are joined whole.
    QStringList pares{
        QStringLiteral("Codigo"), QString::number(cod),
        QStringLiteral("nome"), nome.left(60).toUpper(),
        QStringLiteral("endereco"), endereco1.left(60).toUpper(),
        QStringLiteral("bairro"), QStringLiteral("CENTRO"),
        QStringLiteral("cidade"), cidade.left(50).toUpper(),
        QStringLiteral("uf"), uf.left(2).toUpper(),
        QStringLiteral("cod_cidade"), zero, QStringLiteral("cod_ven"), zero, QStringLiteral("limite"), zero,
        QStringLiteral("renda"), zero, QStringLiteral("renda_c"), zero, QStringLiteral("cod_cid_emp"), zero,
        QStringLiteral("dia_cli"), zero, QStringLiteral("mes_cli"), zero, QStringLiteral("dia_con"), zero,
        QStringLiteral("mes_con"), zero, QStringLiteral("desconto"), zero, QStringLiteral("salario"), zero,
        QStringLiteral("cep"), cep,
        QStringLiteral("cnpj"), tipo == QLatin1String("J") ? mascarado : QString(),
        QStringLiteral("cpf"), tipo == QLatin1String("F") ? mascarado : QString(),
        QStringLiteral("tipocli"), tipo,
        QStringLiteral("credito"), QStringLiteral("1"),
        QStringLiteral("data_cad"), mda(QDate::currentDate()),
        QStringLiteral("email"), email,
        QStringLiteral("email2"), QString(),
        QStringLiteral("cpf_conj"), QString(),
        QStringLiteral("naturalidade"), QString(),
        QStringLiteral("obs_cli"), obs1 + QStringLiteral("\r\n") + obs2,
        QStringLiteral("foner1"), QStringLiteral("0.00"),
        QStringLiteral("cartao_c1"), QStringLiteral("NAO"),
        QStringLiteral("imprime"), QStringLiteral("F"),
        QStringLiteral("ato_coop"), QStringLiteral("F"),
        QStringLiteral("Ativo"), QStringLiteral("A"),
        QStringLiteral("cod_pais"), QStringLiteral("1058"),
        QStringLiteral("nome_pais"), QStringLiteral("BRASIL"),
    };
    // The category is a number: without any category the column stays empty (NULL), since an
    // empty text is no number.
    if (!categoria.isEmpty()) pares << QStringLiteral("categoria") << categoria;
    receber.INSERTFILE(QStringLiteral("Clientes"), pares);
    return true;
}

// Answers in three ways: go on when no slip has this key, warn when slips exist but the switch
// allows removal, and refuse otherwise.
Veredicto TfrmFuncoesAplicativo::Testa_boleto_vinculado(TdtmReceber& receber, const QString& chaveBoleto)
{
    if (receber.primeiraLinha(QStringLiteral("Boletos"), QStringLiteral("chaveBoleto = :chave"), {{QStringLiteral("chave"), codigo(chaveBoleto)}},
                              QStringLiteral("chaveBoleto"))
            .isEmpty())
        return Veredicto::segue();
    // The switch only softens the refusal into a warning that the slip will lose its link.
    if (chaveLigada(QStringLiteral("chkElim_parc_c_bol")))
        return Veredicto::aviso(QString::fromUtf8("Esta parcela possui boletos já emitidos, elimando o boleto perderá seu "
                                                  "vinculo com o contas a receber."));
    return Veredicto::recusa(QString::fromUtf8("Esta parcela possui boletos já emitidos."));
}
