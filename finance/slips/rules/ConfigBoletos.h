#pragma once
// The bank slip settings (CONFIG_BOLETOS of the receivables database), the one interface the
// whole program reads and writes them through: bank-level keys (Banco do Brasil, Banrisul,
// Itaú, the promotional lines) are one row each, with wallet 0; the other seven banks keep
// numbered wallets, each a set of rows sharing COD_CARTEIRA. Keys are upper-cased whatever the
// caller writes. Nothing here commits: the writes join the caller's operation (or the
// module's working transaction) and the caller commits.
#include <base/Veredicto.h>
#include <platform/db/MemTable.h>

#include <QString>
#include <QStringList>

class TdtmReceber;

class TfrmConfigBoletos {
public:
    explicit TfrmConfigBoletos(TdtmReceber& receber);

    // Writes a bank-level setting (every row of the key, wallet 0). A key longer than 20 or a
    // value longer than 100 characters is refused with the notice, nothing written.
    Veredicto Grava_Valor_Referencia(const QString& chave, const QString& valor);
    // Writes the setting of one wallet (its number as text).
    Veredicto Grava_Valor_Referencia_Carteira(const QString& carteira, const QString& chave, const QString& valor);
    // The value of a bank-level setting (the first row of the key, whatever its wallet); empty
    // when missing.
    QString Busca_Valor_Referencia(const QString& chave);
    QString Busca_Valor_Referencia_Carteira(const QString& carteira, const QString& chave);
    // "SIM" when a row of the key, of any wallet, holds "SIM"; else "NAO".
    QString Busca_Valor_Banco_Ativo(const QString& chave);
    // Whether any of the ten banks is active (a bank-level box or a wallet).
    bool Tem_Banco_Ativo();
    // ("ZERA_DATA_SET", "NC" or anything): empties the wallet list, "NC" adding "Nova
    // Carteira" (-1). (activation key, wallet-name key): appends the bank's active wallets.
    void Load_Carteira_Ativa(const QString& primeiro, const QString& segundo);
    // The number a new wallet of the bank gets: the highest active one plus 1 (1 for the first).
    int Nova_Carteira(const QString& chaveAtivo);
    // Deletes a wallet: its rows whose key begins with the bank's delete prefix ("SC_", "CEF",
    // "BRD", "HSBC", "SANT", "CRS", "SICB").
    void Elimina_Carteira(const QString& prefixo, const QString& carteira);

    // The activation keys of the ten banks, in the order Tem_Banco_Ativo asks them.
    static const QStringList& chavesAtivo();

    // The wallet list: cod_crt (wallet number, -1 for "Nova Carteira"), nom_crt (number,
    // " - " and name, cut at 40).
    vk::db::MemTable tblCrt;

    static constexpr int kTamanhoChave = 20;
    static constexpr int kTamanhoValor = 100;

private:
    Veredicto confere(const QString& chave, const QString& valor) const;
    TdtmReceber& m_receber;
};
