/*
 * Finds the records that keep a supplier, employee, carrier or payee account from being deleted,
 * and handles the suppliers' documents and their copy into the customers. Payables do not name a
 * supplier, employee or carrier directly: their COD_FOR holds the COD_CAD of a row in
 * CAD_CONTAS_PAGAR. The three register checks therefore all end in vinculosDoFavorecido, each with
 * its own link column. An empty list means that no link was found. The copy crosses databases: the
 * supplier's row comes in as a map, and the customer is written through receber.
 */
#include "FornecedoresRegras.h"

#include <base/frmfuncvkq.h>
#include <data/ChavesCadastro.h>
#include <data/RecordApi.h>

namespace vk::fornecedores {

namespace {

// The other overload comes down to this one. Table and condition go into the SQL as text, so
// values belong in params.
bool existe(RecordApi& api, const QString& tabela, const QString& onde, const QVariantMap& params)
{
    return !api.primeiraLinha(tabela, onde, params).isEmpty();
}

bool existe(RecordApi& api, const QString& tabela, const QString& coluna, int codigo)
{
    return existe(api, tabela, coluna + QStringLiteral(" = :c"), {{QStringLiteral("c"), codigo}});
}

} // namespace

// Takes the payee's own COD_CAD, not the code of a supplier or employee; those go through
// vinculosDoFavorecido.
QStringList vinculosDaConta(RecordApi& aplicativo, int codCad)
{
    QStringList m;
    if (existe(aplicativo, QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR"), codCad))
        m << QStringLiteral("conta vinculada a contas a pagar");
    if (existe(aplicativo, QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR"), codCad))
        m << QStringLiteral("conta vinculada a contas pagas");
    return m;
}

QStringList vinculosDoFavorecido(RecordApi& aplicativo, const QString& ligacao, int codigo, const QString& palavra)
{
    QStringList m;
    // Every payee row of the record: an older installation may have left more than one.
    const auto favorecidos = aplicativo.linhas(QStringLiteral("CAD_CONTAS_PAGAR"), RecordApi::checkName(ligacao) + QStringLiteral(" = :c"),
                                               {{QStringLiteral("c"), codigo}}, {}, QStringLiteral("COD_CAD"));
    // The flags gather over all payee rows, so each message appears once at most. With two payees,
    // the first only in CONTASAPAGAR and the second only in CONTASPAGAS, both messages come out.
    // Once a flag is true, "||" skips its query for the remaining rows.
    bool aPagar = false, pagas = false;
    for (const QVariantMap& f : favorecidos) {
        const int cad = f.value(QStringLiteral("COD_CAD")).toInt();
        aPagar = aPagar || existe(aplicativo, QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR"), cad);
        pagas = pagas || existe(aplicativo, QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR"), cad);
    }
    if (aPagar)
        m << palavra + QStringLiteral(" vinculado a contas a pagar");
    if (pagas)
        m << palavra + QStringLiteral(" vinculado a contas pagas");
    return m;
}

// Purchases and goods carry the supplier's own code and are tested directly; the payables are
// added after them through the payee.
QStringList vinculosDoFornecedor(RecordApi& aplicativo, int fornecedor)
{
    QStringList m;
    if (existe(aplicativo, QStringLiteral("COMPRAS"), QStringLiteral("COD_FOR"), fornecedor))
        m << QStringLiteral("fornecedor vinculado a compras");
    if (existe(aplicativo, QStringLiteral("MERCADORIAS"), QStringLiteral("COD_FOR"), fornecedor))
        m << QStringLiteral("fornecedor vinculado a mercadorias");
    return m + vinculosDoFavorecido(aplicativo, QStringLiteral("COD_CAD_FOR"), fornecedor, QStringLiteral("fornecedor"));
}

QStringList vinculosDoFuncionario(RecordApi& aplicativo, int funcionario)
{
    QStringList m;
    const QVariantMap c{{QStringLiteral("c"), funcionario}};
    // One bound value serves all five columns, so an employee named in any one of them is found.
    if (existe(aplicativo, QStringLiteral("ORDEM_SERVICO"),
               QStringLiteral("COD_MEC1 = :c or COD_MEC2 = :c or COD_MEC3 = :c or COD_MEC4 = :c or COD_MEC5 = :c"), c))
        m << QString::fromUtf8("funcionário vinculado a ordem de serviços");
    if (existe(aplicativo, QStringLiteral("ITENS_ORDEM"), QStringLiteral("COD_MEC"), funcionario))
        m << QString::fromUtf8("funcionário vinculado a itens de serviços");
    if (existe(aplicativo, QStringLiteral("SERVICO_ORDEM"), QStringLiteral("COD_MEC"), funcionario))
        m << QString::fromUtf8("funcionário vinculado a servicos diversos");
    return m + vinculosDoFavorecido(aplicativo, QStringLiteral("COD_CAD_FUN"), funcionario, QString::fromUtf8("funcionário"));
}

// Carriers are tested through their payee rows alone, with no direct table of their own.
QStringList vinculosDoTransportador(RecordApi& aplicativo, int transportador)
{
    // The suppliers' wording: a carrier's payee is named by payables just as theirs is.
    return vinculosDoFavorecido(aplicativo, QStringLiteral("COD_CAD_T"), transportador, QStringLiteral("fornecedor"));
}

// "00.000.000/0000-00" comes down to fourteen zeros, which counts as empty, as does a text without
// digits.
bool documentoVazio(const QString& documento)
{
    const QString d = SoNumeros(documento);
    return d.isEmpty() || d.count(QLatin1Char('0')) == d.size();
}

QString fornecedorComDocumento(RecordApi& aplicativo, const QString& coluna, const QString& documento, int codigo)
{
    // Comes before the search, so that suppliers without a document are not reported as duplicates
    // of one another.
    if (documentoVazio(documento))
        return {};
    const auto outro = aplicativo.primeiraLinha(QStringLiteral("FORNECEDORES"),
                                                RecordApi::checkName(coluna) + QStringLiteral(" = :d and CODIGO <> :c"),
                                                {{QStringLiteral("d"), documento}, {QStringLiteral("c"), codigo}}, QStringLiteral("NOME"));
    return outro.isEmpty() ? QString() : outro.value(QStringLiteral("NOME")).toString();
}

// Tells the kind by the number of digits: a CPF has 11 and gives "F", a CNPJ has 14 and gives "J".
// An empty document also gives "F".
QString tipoDocumentoTransportador(const QString& documento)
{
    return SoNumeros(documento).size() < 12 ? QStringLiteral("F") : QStringLiteral("J");
}

QString documentoDoFornecedor(const QVariantMap& fornecedor)
{
    // Only an exact "J", apart from surrounding spaces, means a company; any other or missing TIPO
    // reads the CPF column.
    const bool juridica = fornecedor.value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("J");
    return fornecedor.value(juridica ? QStringLiteral("CNPJ") : QStringLiteral("CPF_FOR")).toString().trimmed();
}

// Looks in the customers' column of the same kind as the supplier's document: CNPJ for a company,
// CPF otherwise. An empty document matches nobody, so the answer is false without a query.
bool documentoEmClientes(RecordApi& receber, const QVariantMap& fornecedor)
{
    const QString documento = documentoDoFornecedor(fornecedor);
    if (documentoVazio(documento))
        return false;
    const bool juridica = fornecedor.value(QStringLiteral("TIPO")).toString().trimmed() == QLatin1String("J");
    return existe(receber, QStringLiteral("CLIENTES"), juridica ? QStringLiteral("CNPJ = :d") : QStringLiteral("CPF = :d"),
                  {{QStringLiteral("d"), documento}});
}

// Adds a new customer on every call and returns its code. It does not look for an existing one:
// documentoEmClientes answers that question and has to be asked beforehand.
int copiaParaClientes(RecordApi& receber, const QVariantMap& fornecedor)
{
    const int codigo = vk::dados::proximaChaveLivre(receber, QStringLiteral("GERA_CODIGO_CLIENTE"), QStringLiteral("CLIENTES"),
                                                    QStringLiteral("CODIGO"));
    auto f = [&fornecedor](const char* c) { return fornecedor.value(QLatin1String(c)).toString(); };
    const bool juridica = f("TIPO").trimmed() == QLatin1String("J");
    const QString zero = QStringLiteral("0");
    // Pairs of customer column and value; the supplier's columns are often named differently, so
    // each f() call must use the supplier's spelling. The supplier's IE goes to one of two places:
    // a company's to IE, a person's to IDENTIDADE, with the other left empty. The new code doubles
    // as the card number.
    const QString pares[][2] = {
        {QStringLiteral("CODIGO"), QString::number(codigo)},
        {QStringLiteral("NOME"), f("NOME")},
        {QStringLiteral("FANTASIA"), f("FAN_FOR")},
        {QStringLiteral("ENDERECO"), f("ENDERECO")},
        {QStringLiteral("BAIRRO"), f("BAIRRO")},
        {QStringLiteral("CIDADE"), f("NOM_CIDADE")},
        {QStringLiteral("UF"), f("UF_CIDADE")},
        {QStringLiteral("CEP"), f("CEP")},
        {QStringLiteral("COD_CIDADE"), zero},
        {QStringLiteral("COD_PAIS"), QStringLiteral("1058")},
        {QStringLiteral("NOME_PAIS"), QStringLiteral("BRASIL")},
        {QStringLiteral("FONE1"), f("FONE1")},
        {QStringLiteral("FONE2"), f("FONE2")},
        {QStringLiteral("FAX1"), f("FAX")},
        {QStringLiteral("FAX2"), f("FAX2_FOR")},
        {QStringLiteral("CELULAR"), f("CEL_FOR")},
        {QStringLiteral("CONTATO"), f("CONTATO")},
        // A valid credit status, as a new customer gets.
        {QStringLiteral("CREDITO"), QStringLiteral("1")},
        {QStringLiteral("LIMITE"), zero},
        {QStringLiteral("RENDA"), zero},
        {QStringLiteral("RENDA_C"), zero},
        {QStringLiteral("CATEGORIA"), QStringLiteral("1")},
        {QStringLiteral("CNPJ"), f("CNPJ")},
        {QStringLiteral("CPF"), f("CPF_FOR")},
        {QStringLiteral("IE"), juridica ? f("IE") : QString()},
        {QStringLiteral("IDENTIDADE"), juridica ? QString() : f("IE")},
        {QStringLiteral("TIPOCLI"), f("TIPO")},
        {QStringLiteral("EMAIL"), f("EMAIEL")},
        {QStringLiteral("DIA_CLI"), zero},
        {QStringLiteral("MES_CLI"), zero},
        {QStringLiteral("DIA_CON"), zero},
        {QStringLiteral("MES_CON"), zero},
        {QStringLiteral("COD_VEN"), zero},
        {QStringLiteral("DESCONTO"), zero},
        {QStringLiteral("SALARIO"), zero},
        {QStringLiteral("CARTAO_C1"), QStringLiteral("NAO")},
        {QStringLiteral("IMPRIME_CARTA"), QStringLiteral("F")},
        {QStringLiteral("OBS_CLI"), f("OBS_FOR")},
        {QStringLiteral("ATIVO"), QStringLiteral("A")},
        {QStringLiteral("NRO_CARTAO"), QString::number(codigo)},
    };
    // Texts as typed (commas and quotes kept); an empty value keeps the column's default.
    QStringList campos;
    // campos is a flat list in which column and value alternate, such as CODIGO, 120, NOME and the
    // name. Both are added together or not at all; a lone entry would shift every pair after it.
    // The zeros in the table are text, not blanks, so they are written.
    for (const auto& [campo, valor] : pares)
        if (!valor.trimmed().isEmpty())
            campos << campo << valor;
    receber.INSERTFILE_LOG(QStringLiteral("CLIENTES"), campos);
    return codigo;
}

} // namespace vk::fornecedores
