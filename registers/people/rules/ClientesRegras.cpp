/*
 * Holds the customer register's rules as free functions that keep no state. Before a save,
 * recusasAoSalvar lists what is wrong and derivaColunas fills the dependent columns of the same
 * row; documentoVazio and outroClienteCom serve the duplicate checks. vinculosDoCliente looks
 * through two databases for records that block a delete. For the letter, valoresDaCarta builds the
 * map of values that Trocar_paramentros_mensagem puts into the template.
 */
#include "ClientesRegras.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <data/dtmClientes.h>
#include <platform/db/Table.h>

#include <QDate>

namespace vk::clientes {

namespace {

// Without a configuration store each setting counts as off. The direct reads in recusasAoSalvar
// rely on this: they are reached only after two settings were found on, so config is not null
// there.
bool ligado(ConfigGeralStore* config, const char* chave)
{
    return config && TextoParaBooleano(config->Busca_Valor_Referencia(QLatin1String(chave)));
}

QString texto(vk::db::Table& t, const char* campo)
{
    return t.FieldByName(QLatin1String(campo)).AsString();
}

} // namespace

// Collects every refusal instead of stopping at the first, in the order the messages are to be
// shown.
QStringList recusasAoSalvar(vk::db::Table& t, bool novo, ConfigGeralStore* config)
{
    QStringList r;
    // A store that receives its customers from the chain's main store registers none itself.
    if (novo && ligado(config, "chkWebCadCliescravo") && ligado(config, "recWeb_Habil_Saldo")) {
        // The leading "0" makes a setting without digits read as 0. Master 1 and store 3 differ,
        // so the new customer is refused; master 1 and store 1 are the main store itself, which
        // may register.
        const int mestre = (QStringLiteral("0") + SoNumeros(config->Busca_Valor_Referencia(QStringLiteral("estWeb_loja_master")))).toInt();
        const int loja = (QStringLiteral("0") + SoNumeros(config->Busca_Valor_Referencia(QStringLiteral("recWeb_nro_loja")))).toInt();
        if (mestre != loja)
            r << QString::fromUtf8(kMsgWebEscravo);
    }
    if (t.FieldByName(QStringLiteral("CATEGORIA")).AsInteger() < 1)
        r << QString::fromUtf8(kMsgGrupo);
    if (texto(t, "NOME").trimmed().isEmpty())
        r << QString::fromUtf8(kMsgNome);
    const QString cidade = texto(t, "CIDADE");
    if (cidade.trimmed().isEmpty())
        r << QString::fromUtf8(kMsgCidade);
    else if (t.FieldByName(QStringLiteral("COD_PAIS")).AsInteger() == kCodigoBrasil) {
        // The lookup is a hook that may not be set. The code is then empty, reads as 0 and counts
        // as a city not found, the same as a failed search. A code such as 3550308 passes.
        const QString codigo = BuscaCidade_IBGE ? BuscaCidade_IBGE(cidade, texto(t, "UF"), texto(t, "CEP")) : QString();
        if ((QStringLiteral("0") + SoNumeros(codigo)).toLongLong() == 0)
            r << QString::fromUtf8(kMsgCidadeIbge);
    }
    return r;
}

void derivaColunas(vk::db::Table& t)
{
    auto diaMes = [&t](const char* data, const char* dia, const char* mes) {
        const vk::db::Field f = t.FieldByName(QLatin1String(data));
        // A null date becomes an invalid QDate, so day and month are both written as 0 and an old
        // birthday does not linger. 15 August gives 15 and 8.
        const QDate d = f.IsNull() ? QDate() : f.AsDate();
        t.FieldByName(QLatin1String(dia)).setValue(d.isValid() ? d.day() : 0);
        t.FieldByName(QLatin1String(mes)).setValue(d.isValid() ? d.month() : 0);
    };
    diaMes("DATA_NASC", "DIA_CLI", "MES_CLI");
    diaMes("DATA_CONJ", "DIA_CON", "MES_CON");
    // Only a company buys for resale.
    if (texto(t, "TIPOCLI").trimmed().toUpper() != QLatin1String("J"))
        t.FieldByName(QStringLiteral("CARTAO_C1")).setValue(QStringLiteral("NAO"));
    t.FieldByName(QStringLiteral("BANCO1")).setValue(QString::number(t.FieldByName(QStringLiteral("COD_PAIS")).AsInteger()));
    t.FieldByName(QStringLiteral("BANCO2")).setValue(texto(t, "NOME_PAIS"));
}

bool documentoVazio(const QString& documento)
{
    const QString d = SoNumeros(documento);
    // "000.000.000-00" leaves eleven digits, all zeros, so the count equals the size and the
    // document is empty.
    return d.isEmpty() || d.count(QLatin1Char('0')) == d.size();
}

QVariantMap outroClienteCom(RecordApi& receber, const QString& coluna, const QString& valor, int codigo)
{
    // A blank value is not searched, or every customer with that column blank could count as a
    // duplicate.
    if (valor.trimmed().isEmpty())
        return {};
    return receber.primeiraLinha(QStringLiteral("CLIENTES"),
                                 RecordApi::checkName(coluna) + QStringLiteral(" = :valor and CODIGO <> :codigo"),
                                 {{QStringLiteral("valor"), valor}, {QStringLiteral("codigo"), codigo}},
                                 QStringLiteral("CODIGO,NOME"), QStringLiteral("CODIGO"));
}

QStringList vinculosDoCliente(RecordApi& aplicativo, RecordApi& receber, int codigo)
{
    struct Vinculo {
        bool principal;
        const char* tabela;
        const char* mensagem;
    };
    // The order here is the order of the messages. The flag picks the database: true for the main
    // one, false for receivables, so a new table needs the right flag as well as its text.
    static const Vinculo kVinculos[] = {
        {true, "CUPOM_FISCAL", "Cliente não pode ser eliminado, esta vinculado a cupom fiscal"},
        {true, "PACOTEVENDA", "Cliente não pode ser eliminado, esta vinculado a pacote de venda"},
        {true, "ORDEM_SERVICO", "Cliente não pode ser eliminado, esta vinculado a ordem de serviço"},
        {true, "NOTA_FISCAL", "Cliente não pode ser eliminado, esta vinculado a nota fiscal"},
        {false, "CONTASARECEBER", "Cliente não pode ser eliminada, esta vinculado ao contas a receber"},
        {false, "CONTASRECEBIDAS", "Cliente não pode ser eliminada, esta vinculado a contas a recebidas"},
    };
    QStringList mensagens;
    for (const Vinculo& v : kVinculos) {
        RecordApi& api = v.principal ? aplicativo : receber;
        if (!api.primeiraLinha(QLatin1String(v.tabela), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), codigo}},
                               QStringLiteral("COD_CLI"))
                 .isEmpty())
            mensagens << QString::fromUtf8(v.mensagem);
    }
    return mensagens;
}

QString Trocar_paramentros_mensagem(const QString& modelo, const QVariantMap& valores)
{
    QString saida;
    QString resto = modelo;
    // Each pass shortens resto past at least one "^", so the loop ends. Values go straight to
    // saida and are not scanned again: a "^" inside a customer's name is not taken for a
    // placeholder.
    for (qsizetype abre = resto.indexOf(QLatin1Char('^')); abre >= 0; abre = resto.indexOf(QLatin1Char('^'))) {
        const qsizetype fecha = resto.indexOf(QLatin1Char('^'), abre + 1);
        if (fecha < 0)
            break; // no closing "^": the rest stays as typed
        saida += resto.left(abre);
        const QString nome = resto.mid(abre + 1, fecha - abre - 1);
        // The template may use any case, but the keys of the map must be in upper case.
        const auto it = valores.constFind(nome.toUpper());
        if (it != valores.constEnd()) {
            saida += it->toString();
            resto = resto.mid(fecha + 1);
        } else {
            // An unknown name is kept with its opening "^"; its closing one may open the next.
            saida += QLatin1Char('^') + nome;
            // Keeps the closing "^" for the next pass. In "A ^B ^NOM_CLI^" the name "B " is
            // unknown, so "A ^B " is kept, and the scan goes on at "^NOM_CLI^", which is replaced.
            resto = resto.mid(fecha);
        }
    }
    return saida + resto;
}

// A column absent from the row gives an empty text, so its placeholder vanishes from the letter
// instead of staying as typed. The date comes from the caller, not from the clock.
QVariantMap valoresDaCarta(const QVariantMap& c, const QString& cidadeEmpresa, const QDate& hoje)
{
    auto v = [&c](const char* coluna) { return c.value(QLatin1String(coluna)).toString(); };
    const bool juridico = v("TIPOCLI").trimmed().toUpper() == QLatin1String("J");
    return {{QStringLiteral("NOM_CLI"), v("NOME")},
            {QStringLiteral("END_CLI"), v("ENDERECO")},
            {QStringLiteral("BAI_CLI"), v("BAIRRO")},
            {QStringLiteral("CID_CLI"), v("CIDADE")},
            {QStringLiteral("UF_CLI"), v("UF")},
            {QStringLiteral("CEP_CLI"), v("CEP")},
            {QStringLiteral("FONE1_CLI"), v("FONE1")},
            {QStringLiteral("FONE2_CLI"), v("FONE2")},
            {QStringLiteral("CEL_CLI"), v("CELULAR")},
            {QStringLiteral("EMAIL_CLI"), v("EMAIL")},
            {QStringLiteral("PAI_CLI"), v("PAI")},
            {QStringLiteral("MAE_CLI"), v("MAE")},
            {QStringLiteral("CONJ_CLI"), v("CONJUGE")},
            {QStringLiteral("CPF_CNPJ_CLI"), juridico ? v("CNPJ") : v("CPF")},
            {QStringLiteral("DATA"), DataPorExtenso(cidadeEmpresa + QLatin1Char(','), hoje)}};
}

} // namespace vk::clientes
