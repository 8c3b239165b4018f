#pragma once
// Lists the general configuration form builds from its settings: the cash desk assigned to a
// user (rows of the key EDT_NOME_USU, "USER^desk"), the interest percentage per number of
// instalments (memo Memojuros, "3=2,5") and the companies' short names (memo MemoApeEmp,
// "1=Matriz"). The settings store derives from this class; the configuration form rebuilds the
// lists of the store it edits. The in-memory tables are read directly by the sales features,
// the per-company stock screen and the product search.
#include <platform/db/MemTable.h>

#include <QString>
#include <QVariantMap>

#include <functional>

class RecordApi;
class TdtmAplicativo;

class ConfigGeralListas {
public:
    // The source of the main module the settings are read from and written to, asked at each
    // use: the store is made before the module (the module reads a setting while it is made).
    using FontePrincipal = std::function<TdtmAplicativo*()>;
    explicit ConfigGeralListas(FontePrincipal principal);
    virtual ~ConfigGeralListas() = default;

    // The desk type of a user among the rows of the main module `principal`; "A" when no row
    // names the user.
    static QString Busca_Nro_Caixa(RecordApi& principal, const QString& usuario);

    // tblJuros (parcela, valor) from Memojuros; tblApelido (Codigo, Apel) from MemoApeEmp.
    // Lines shorter than two characters are skipped; a part that is no number reads as 0.
    void CriarJurosParcela();
    void CriarApelodoEmpresa();

    vk::db::MemTable tblJuros;
    vk::db::MemTable tblApelido;

protected:
    // The main module the source names now; DbError when there is none.
    TdtmAplicativo& principal() const;
    // The key's row (a read of its own, so a caller's open reads keep their rows); empty when
    // none or when the key is longer than the key column.
    QVariantMap linhaDaChave(const QString& key, const QString& coluna) const;

private:
    FontePrincipal m_principal;
};
