/*
 * Keeps the bank-slip settings as rows of CONFIG_BOLETOS, each found by its name and wallet
 * number, and reads and writes them through TdtmReceber. Names are put in upper case on both ways,
 * so their case does not matter to the caller. A save passes confere first, then updates the row
 * if there is one and inserts it if not. Settings without a wallet are stored under wallet 0.
 * tblCrt is the list of wallets to choose from: Load_Carteira_Ativa adds to it, so it must be
 * reset before it is filled for another bank.
 */
#include "ConfigBoletos.h"

#include <data/RecordApi.h>
#include <data/dtmReceber.h>

namespace {

const QString kTabela = QStringLiteral("CONFIG_BOLETOS");

QVariantMap p(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap m;
    for (const auto& [k, v] : valores) m.insert(QString::fromLatin1(k), v);
    return m;
}

// A text that is no whole number gives 0, the wallet of the general settings. Callers must pass
// the bare number and not a label such as "3 - Simples".
int numeroCarteira(const QString& carteira) { return carteira.trimmed().toInt(); }

} // namespace

TfrmConfigBoletos::TfrmConfigBoletos(TdtmReceber& receber)
    : m_receber(receber)
{
    // Created and opened here so that Load_Carteira_Ativa can append without a reset before its
    // first use.
    tblCrt.addField(QStringLiteral("cod_crt"), vk::db::FieldType::Integer);
    tblCrt.addField(QStringLiteral("nom_crt"), vk::db::FieldType::String, 40);
    tblCrt.CreateDataSet();
    tblCrt.Open();
}

const QStringList& TfrmConfigBoletos::chavesAtivo()
{
    // Built at the first call and kept for the whole run, so the reference returned stays valid.
    static const QStringList chaves{QStringLiteral("BB_ATIVO"),   QStringLiteral("BAN_ATIVO"),  QStringLiteral("CEF_ATIVO"),
                                    QStringLiteral("BRD_ATIVO"),  QStringLiteral("HSBC_ATIVO"), QStringLiteral("SANT_ATIVO"),
                                    QStringLiteral("IT_ATIVO"),   QStringLiteral("CRS_ATIVO"),  QStringLiteral("SICB_ATIVO"),
                                    QStringLiteral("SC_ATIVO")};
    return chaves;
}

// A value the column cannot hold would be refused by the engine half-way through a save: it is
// told before anything is written.
Veredicto TfrmConfigBoletos::confere(const QString& chave, const QString& valor) const
{
    // A name of blanks alone is refused, but the length is measured with any blanks around it, as
    // the name is stored untrimmed.
    if (chave.trimmed().isEmpty() || chave.size() > kTamanhoChave)
        return Veredicto::recusa(QStringLiteral("A configuração \"%1\" tem um nome inválido (até %2 caracteres).")
                                     .arg(chave)
                                     .arg(kTamanhoChave));
    if (valor.size() > kTamanhoValor)
        return Veredicto::recusa(QStringLiteral("A configuração %1 aceita até %2 caracteres; o valor informado tem %3.")
                                     .arg(chave.toUpper())
                                     .arg(kTamanhoValor)
                                     .arg(valor.size()));
    return Veredicto::segue();
}

Veredicto TfrmConfigBoletos::Grava_Valor_Referencia(const QString& chave, const QString& valor)
{
    const Veredicto v = confere(chave, valor);
    if (!v.livre()) return v;
    const QString k = chave.toUpper();
    // Looks for the name in any wallet, and the update likewise touches each row of that name and
    // moves it to wallet 0. Settings kept by wallet must go through
    // Grava_Valor_Referencia_Carteira instead.
    if (!m_receber.primeiraLinha(kTabela, QStringLiteral("CAMPO_REF = :k"), p({{"k", k}}), QStringLiteral("CAMPO_REF")).isEmpty())
        m_receber.UPDATEFILE(kTabela, QStringLiteral("CAMPO_VALOR = :v, COD_CARTEIRA = 0"), QStringLiteral("CAMPO_REF = :k"),
                             p({{"v", RecordApi::limpaValor(valor)}, {"k", k}}));
    else
        m_receber.INSERTFILE(kTabela, {QStringLiteral("CAMPO_REF"), k, QStringLiteral("COD_CARTEIRA"), QStringLiteral("0"),
                                       QStringLiteral("CAMPO_VALOR"), valor});
    return v;
}

Veredicto TfrmConfigBoletos::Grava_Valor_Referencia_Carteira(const QString& carteira, const QString& chave,
                                                            const QString& valor)
{
    const Veredicto v = confere(chave, valor);
    if (!v.livre()) return v;
    const QString k = chave.toUpper();
    const int c = numeroCarteira(carteira);
    // Test and update both name the wallet, so the same setting in other wallets keeps its value.
    if (!m_receber
             .primeiraLinha(kTabela, QStringLiteral("COD_CARTEIRA = :c AND CAMPO_REF = :k"), p({{"c", c}, {"k", k}}),
                            QStringLiteral("CAMPO_REF"))
             .isEmpty())
        m_receber.UPDATEFILE(kTabela, QStringLiteral("CAMPO_VALOR = :v"), QStringLiteral("COD_CARTEIRA = :c AND CAMPO_REF = :k"),
                             p({{"v", RecordApi::limpaValor(valor)}, {"c", c}, {"k", k}}));
    else
        m_receber.INSERTFILE(kTabela, {QStringLiteral("CAMPO_REF"), k, QStringLiteral("COD_CARTEIRA"), QString::number(c),
                                       QStringLiteral("CAMPO_VALOR"), valor});
    return v;
}

// A setting never saved and one saved empty both come back as an empty text. No wallet is asked
// for, so a name kept in several wallets gives the value of just one row.
QString TfrmConfigBoletos::Busca_Valor_Referencia(const QString& chave)
{
    return m_receber.primeiraLinha(kTabela, QStringLiteral("CAMPO_REF = :k"), p({{"k", chave.toUpper()}}), QStringLiteral("CAMPO_VALOR"))
        .value(QStringLiteral("CAMPO_VALOR"))
        .toString();
}

QString TfrmConfigBoletos::Busca_Valor_Referencia_Carteira(const QString& carteira, const QString& chave)
{
    return m_receber
        .primeiraLinha(kTabela, QStringLiteral("COD_CARTEIRA = :c AND CAMPO_REF = :k"),
                       p({{"c", numeroCarteira(carteira)}, {"k", chave.toUpper()}}), QStringLiteral("CAMPO_VALOR"))
        .value(QStringLiteral("CAMPO_VALOR"))
        .toString();
}

// One wallet with the switch on is enough, as no wallet is named. No row, or any value but SIM,
// answers NAO.
QString TfrmConfigBoletos::Busca_Valor_Banco_Ativo(const QString& chave)
{
    const bool ativo = !m_receber
                            .primeiraLinha(kTabela, QStringLiteral("CAMPO_REF = :k AND CAMPO_VALOR = 'SIM'"),
                                           p({{"k", chave.toUpper()}}), QStringLiteral("CAMPO_REF"))
                            .isEmpty();
    return ativo ? QStringLiteral("SIM") : QStringLiteral("NAO");
}

bool TfrmConfigBoletos::Tem_Banco_Ativo()
{
    // One query for each bank, ending at the first that is on.
    for (const QString& k : chavesAtivo())
        if (Busca_Valor_Banco_Ativo(k) == QLatin1String("SIM")) return true;
    return false;
}

void TfrmConfigBoletos::Load_Carteira_Ativa(const QString& primeiro, const QString& segundo)
{
    const QString ativo = primeiro.toUpper(), nome = segundo.toUpper();
    // The first argument is either this command, which empties the list, or a bank's switch, which
    // adds that bank's wallets.
    if (ativo == QLatin1String("ZERA_DATA_SET")) {
        tblCrt.Close();
        tblCrt.CreateDataSet();
        tblCrt.Open();
        // -1 can't clash with a stored wallet, as the search below takes numbers from 0 up.
        if (nome == QLatin1String("NC")) tblCrt.AppendRecord({-1, QStringLiteral("Nova Carteira")});
        return;
    }
    const auto carteiras = m_receber.linhas(kTabela, QStringLiteral("COD_CARTEIRA >= 0 AND CAMPO_REF = :k AND CAMPO_VALOR = 'SIM'"),
                                            p({{"k", ativo}}), QStringLiteral("COD_CARTEIRA"), QStringLiteral("COD_CARTEIRA"));
    for (const QVariantMap& c : carteiras) {
        const QString numero = QString::number(c.value(QStringLiteral("COD_CARTEIRA")).toInt());
        // Here `nome` is the setting that holds the wallet's name, read with one more query per
        // wallet. A wallet without it shows as "3 - ".
        const QString rotulo = numero + QStringLiteral(" - ") + Busca_Valor_Referencia_Carteira(numero, nome);
        // Cut to the 40 characters given to nom_crt in the constructor.
        tblCrt.AppendRecord({numero.toInt(), rotulo.left(40)});
    }
}

int TfrmConfigBoletos::Nova_Carteira(const QString& chaveAtivo)
{
    const QVariantMap m = m_receber.primeiraLinha(
        kTabela, QStringLiteral("COD_CARTEIRA >= 0 AND CAMPO_REF = :k AND CAMPO_VALOR = 'SIM'"), p({{"k", chaveAtivo.toUpper()}}),
        QStringLiteral("MAX(COD_CARTEIRA) AS MAIOR"));
    // With no wallet found the maximum is null, toInt gives 0 and the first wallet is 1. Wallets 1
    // and 3 give 4: gaps are not filled. The number is not reserved, so it is taken only once a
    // row is saved with it.
    return m.value(QStringLiteral("MAIOR")).toInt() + 1;
}

// Removes the settings of one bank in one wallet; the same names in other wallets stay. A text
// that is no number would aim at wallet 0.
void TfrmConfigBoletos::Elimina_Carteira(const QString& prefixo, const QString& carteira)
{
    // LIKE: "SC_" matches "SC" and any one character, as the stored rows were always deleted.
    m_receber.DeleteRegistro(kTabela, QStringLiteral("COD_CARTEIRA = :c AND CAMPO_REF LIKE :p"),
                             p({{"c", numeroCarteira(carteira)}, {"p", prefixo.toUpper() + QLatin1Char('%')}}));
}
