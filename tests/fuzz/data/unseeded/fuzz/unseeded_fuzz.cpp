// a target without seeds
