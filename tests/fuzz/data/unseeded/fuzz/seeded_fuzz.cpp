// a target with seeds
